/*
 * Keeps the installed record in a bare pointer and answers with a constant all-false record while
 * that pointer is null, so readers need no null check.
 */
#include "engine/manager/IRecord.h"

namespace Engine::Manager {

namespace {

class NoEmpireRecord : public IRecord {
public:
    bool IsRoman() const override { return false; }
    bool IsViking() const override { return false; }
    bool IsJapan() const override { return false; }
    bool IsEgypt() const override { return false; }
    bool IsMongolia() const override { return false; }
    bool IsEnemyRoman() const override { return false; }
    bool IsEnemyViking() const override { return false; }
    bool IsEnemyJapan() const override { return false; }
    bool IsEnemyEgypt() const override { return false; }
    bool IsEnemyMongolia() const override { return false; }
};

const NoEmpireRecord kNone;
const IRecord* current = nullptr;

}  // namespace

// Chosen afresh on each call: a reference taken before SetCurrent still names the earlier record.
const IRecord& IRecord::Current() { return current ? *current : kNone; }
void IRecord::SetCurrent(const IRecord* record) { current = record; }

}  // namespace Engine::Manager
