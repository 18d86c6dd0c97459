#pragma once

namespace Engine::Manager {

/// The player record's empire flags that the battle reads: the player's selected empire and the
/// current battle's enemy empire. The game shell's player record implements it and installs itself;
/// with none installed every flag reads false (the basic army against the basic army).
class IRecord {
public:
    virtual ~IRecord() = default;

    virtual bool IsRoman() const = 0;
    virtual bool IsViking() const = 0;
    virtual bool IsJapan() const = 0;
    virtual bool IsEgypt() const = 0;
    virtual bool IsMongolia() const = 0;
    virtual bool IsEnemyRoman() const = 0;
    virtual bool IsEnemyViking() const = 0;
    virtual bool IsEnemyJapan() const = 0;
    virtual bool IsEnemyEgypt() const = 0;
    virtual bool IsEnemyMongolia() const = 0;
    /// The running battle is an empire's trial battle (false unless the record says so).
    virtual bool IsTrial() const { return false; }

    /// The installed record, or a record whose flags are all false. Not owned.
    static const IRecord& Current();
    /// Installs `record` (null uninstalls); the caller keeps it alive while installed.
    static void SetCurrent(const IRecord* record);
};

}  // namespace Engine::Manager
