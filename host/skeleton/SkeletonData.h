#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Math.h"

namespace Host::Skeleton {

/// A skeleton file that does not parse or does not hold together. The message names the file and
/// where in it ("Skeletons/Sword.json: /animations/Walk/bones/armL: unknown bone").
class SkeletonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A bone's setup pose, relative to its parent. Bones are stored parents first.
struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
};

/// A colour written in a shape: a literal, or a name looked up in the palette of the skin in use.
struct ColorRef {
    Color literal{};
    int palette = -1;  // index into SkeletonData::paletteNames, -1 for the literal
    bool none = false; // not drawn
};

enum class ShapeKind { Polygon, Circle, Box, Line };

/// One vector shape of an attachment, in its bone's space.
struct Shape {
    ShapeKind kind = ShapeKind::Polygon;
    std::vector<Vector2> points;  // polygon corners, or the line's points
    Vector2 center;               // circle
    float radius = 0;             // circle radius, or the box's corner radius
    Rect rect;                    // box
    float width = 0;              // line width
    ColorRef fill;
    ColorRef outline{{}, -1, true};
    float outlineWidth = 0;
};

/// What a slot can show: a named group of shapes.
struct AttachmentData {
    std::string name;
    std::vector<Shape> shapes;
};

/// A drawing place on a bone, in draw order, with the attachments it can show.
struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown in the setup pose; empty for none
    std::vector<AttachmentData> attachments;
    /// The attachment of that name, or null.
    const AttachmentData* Find(std::string_view name) const;
};

/// A named look: palette colours and, per slot, another attachment (or none).
struct SkinData {
    std::string name;
    std::map<int, Color> colors;                       // palette index -> colour
    std::map<int, std::optional<std::string>> attachments;  // slot index -> attachment (nullopt hides)
};

/// How a value moves from a key to the next one.
enum class Curve { Linear, Stepped, EaseIn, EaseOut, EaseInOut };

/// A key of a bone timeline: rotation uses `a`; translation and scale use `a` (x) and `b` (y).
struct Key {
    float time = 0;
    float a = 0, b = 0;
    Curve curve = Curve::Linear;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<Key> rotate;     // degrees added to the setup rotation
    std::vector<Key> translate;  // added to the setup position
    std::vector<Key> scale;      // multiplies the setup scale
};

struct AttachmentKey {
    float time = 0;
    std::optional<std::string> name;  // nullopt hides the slot
    int attachment = -1;              // the name's index in the slot's attachments; -1 hides
};

struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

/// A named moment of a clip ("hit").
struct EventKey {
    float time = 0;
    std::string name;
};

/// One animation: keyframed bones and slots over `duration` seconds, and its events.
struct ClipData {
    std::string name;
    float duration = 0;
    bool loop = false;  // how the clip is meant to play when the caller does not say
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<EventKey> events;  // sorted by time
};

/// A skeleton file, parsed once and shared by every object that shows it (the definition; a
/// Skeleton holds one object's pose). Immutable but for the record of missing clips already logged.
///
/// File format (assets/Skeletons/<Name>.json, resource path "Skeletons/<Name>"):
///   { "name": "Sword",
///     "palette": { "primary": "#3A6FD8", "skin": "#F1C27D", ... },
///     "bones": [ { "name": "root" }, { "name": "hip", "parent": "root", "x": 0, "y": 0.7,
///                "rotation": 0, "scaleX": 1, "scaleY": 1 }, ... ],            parents first
///     "slots": [ { "name": "torso", "bone": "torso", "attachment": "torso",
///                "attachments": { "torso": [ shape, ... ] } }, ... ],        in draw order
///     "skins": { "Level0": { "colors": { "primary": "#..." },
///                            "attachments": { "helmet": "crest" | null } } },
///     "animations": { "Walk": { "duration": 0.8, "loop": true,
///                               "bones": { "legL": { "rotate": [ { "time": 0, "value": 20,
///                                            "curve": "linear" } ],
///                                            "translate": [ { "time": 0, "x": 0, "y": 0 } ],
///                                            "scale": [ { "time": 0, "x": 1, "y": 1 } ] } },
///                               "slots": { "weapon": [ { "time": 0, "attachment": "sword" } ] },
///                               "events": [ { "time": 0.3, "name": "hit" } ] } } }
/// A shape is { "polygon": [[x, y], ...] } | { "circle": [x, y], "radius": r } |
/// { "box": [x, y, w, h], "radius": r } | { "line": [[x, y], ...], "width": w }, with "color"
/// (fill; "#RRGGBB", "#RRGGBBAA", a palette name or "none"), and optional "outline" and
/// "outlineWidth". Curves: "linear" (default), "stepped", "easeIn", "easeOut", "easeInOut".
class SkeletonData {
public:
    /// Limits that keep a hostile file from costing much.
    static constexpr size_t kMaxBones = 256;
    static constexpr size_t kMaxKeys = 4096;
    static constexpr float kMaxDuration = 600;

    /// The skeleton at resource path `path`, parsed on first use and cached; throws SkeletonError.
    static std::shared_ptr<const SkeletonData> Load(const std::string& path);
    /// Like Load, but null with one log line per path when it is missing or bad.
    static std::shared_ptr<const SkeletonData> TryLoad(const std::string& path);
    /// Parses `text` as the file of `path`; throws SkeletonError.
    static std::shared_ptr<const SkeletonData> Parse(std::string path, std::string_view text);
    /// Forgets the cached skeletons (tests that write files).
    static void ClearCache();

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<std::string>& paletteNames() const { return paletteNames_; }
    const std::vector<Color>& palette() const { return palette_; }
    const std::vector<SkinData>& skins() const { return skins_; }
    const std::vector<ClipData>& clips() const { return clips_; }

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const SkinData* FindSkin(std::string_view name) const;
    const ClipData* FindClip(std::string_view name) const;
    bool HasClip(std::string_view name) const { return FindClip(name) != nullptr; }

    /// Writes "[Skeleton <name>] no clip \"<clip>\"" the first time this skeleton is asked for a clip
    /// it lacks; later asks for the same clip stay quiet. Main thread only.
    void ReportMissingClip(std::string_view clip) const;
    /// The same for a skin it lacks.
    void ReportMissingSkin(std::string_view skin) const;

private:
    friend class SkeletonParser;
    SkeletonData() = default;

    std::string path_;
    std::string file_;
    std::string name_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<std::string> paletteNames_;
    std::vector<Color> palette_;
    std::vector<SkinData> skins_;
    std::vector<ClipData> clips_;
    // Names already reported missing (logged once each).
    mutable std::set<std::string, std::less<>> reportedClips_, reportedSkins_;
};

/// The eased progress of `t` in [0, 1] for a curve (stepped gives 0 until the next key).
float EvaluateCurve(Curve curve, float t);

}  // namespace Host::Skeleton
