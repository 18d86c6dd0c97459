/*
 * Turns skeleton JSON into immutable data that many skeletons share. Load looks in a cache by
 * path, reads the text on a miss and hands it to Parse, where a parser fills the object section by
 * section, replacing names with indices and throwing SkeletonError at the first problem. TryLoad
 * turns that error into null and one log line for the path. The lookups at the end serve both the
 * parser, while the lists are still growing, and users of the finished data, whose pointers into
 * those lists stay valid as long as the data lives.
 */
#include "host/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "host/core/Log.h"
#include "host/json/Json.h"
#include "host/scene/Template.h"

namespace Host::Skeleton {

using Json = nlohmann::ordered_json;

namespace {

// Allocated once and never destroyed, so it remains usable while other static objects are torn
// down at exit. The transparent comparator permits lookups by string_view without building a
// string.
std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& Cache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>();
    return *cache;
}

// Paths whose load failure has already been logged.
std::set<std::string, std::less<>>& ReportedLoads() {
    static auto* reported = new std::set<std::string, std::less<>>();
    return *reported;
}

// Gives -1 for anything that isn't a hex digit, which ParseHex turns into a failed parse.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Seven characters give three channels and leave alpha at 1; nine give alpha too. "#FF8000"
// becomes 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1.
std::optional<Color> ParseHex(std::string_view s) {
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

}  // namespace

/// Builds SkeletonData from the file's JSON, checking every name and number.
class SkeletonParser {
public:
    // Writes straight into the object under construction, so each section can look up names stored
    // by the ones before it. After a throw the object is only partly filled and must be discarded.
    explicit SkeletonParser(SkeletonData& d) : d_(d) {}

    // The order of the calls matters, not the order of keys in the file: slots need palette names
    // and bones, skins need palette names and slots, and clips need bones and slots. Unknown
    // top-level keys are refused before anything is stored.
    void Root(const Json& doc) {
        if (!doc.is_object()) Fail("", "the file must hold an object");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& k = it.key();
            if (k != "name" && k != "palette" && k != "bones" && k != "slots" && k != "skins" && k != "animations")
                Fail("/" + k, "unknown key");
        }
        // Without a name of its own, the skeleton goes by its resource path in log lines.
        d_.name_ = doc.contains("name") ? String(doc["name"], "/name") : d_.path_;
        if (doc.contains("palette")) Palette(Object(doc["palette"], "/palette"));
        if (!doc.contains("bones")) Fail("", "no \"bones\"");
        Bones(Array(doc["bones"], "/bones"));
        if (doc.contains("slots")) Slots(Array(doc["slots"], "/slots"));
        if (doc.contains("skins")) Skins(Object(doc["skins"], "/skins"));
        if (doc.contains("animations")) Clips(Object(doc["animations"], "/animations"));
    }

private:
    // Builds messages such as "Skeletons/Sword.json: /bones/2/parent: no earlier bone 'arm'".
    // Being noreturn, it can end a function that returns a value, as in CurveOf.
    [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
        throw SkeletonError(d_.file_ + ": " + (pointer.empty() ? "" : pointer + ": ") + what);
    }

    const Json& Object(const Json& j, const std::string& p) const {
        if (!j.is_object()) Fail(p, "expected an object");
        return j;
    }
    const Json& Array(const Json& j, const std::string& p) const {
        if (!j.is_array()) Fail(p, "expected an array");
        return j;
    }
    std::string String(const Json& j, const std::string& p) const {
        if (!j.is_string()) Fail(p, "expected a text");
        return j.get<std::string>();
    }
    // The bound, with 1e6 itself still accepted, is checked on the double before narrowing. Every
    // number that gets through is therefore finite, and later range checks need not consider NaN.
    float Number(const Json& j, const std::string& p) const {
        if (!j.is_number()) Fail(p, "expected a number");
        double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e6) Fail(p, "number out of range");
        return static_cast<float>(v);
    }
    // The fallback stands in for an absent key only; a key that is present but null fails as not a
    // number.
    float NumberOr(const Json& obj, const char* key, float fallback, const std::string& p) const {
        return obj.contains(key) ? Number(obj[key], p + "/" + key) : fallback;
    }
    Vector2 Point(const Json& j, const std::string& p) const {
        if (!j.is_array() || j.size() != 2) Fail(p, "expected [x, y]");
        return {Number(j[0], p + "/0"), Number(j[1], p + "/1")};
    }
    // A misspelt key stops the load with its path instead of being silently replaced by a default.
    void CheckKeys(const Json& obj, std::initializer_list<const char*> allowed, const std::string& p) const {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (!ok) Fail(p + "/" + it.key(), "unknown key");
        }
    }
    // Adds to one total for the whole file, covering shapes, timeline keys and events. Callers
    // pass an array's size before reading its elements, so an oversized array is refused before
    // its contents are built.
    void CountKeys(size_t n, const std::string& p) {
        keys_ += n;
        if (keys_ > SkeletonData::kMaxKeys) Fail(p, "more than " + std::to_string(SkeletonData::kMaxKeys) + " keys and shapes");
    }

    // Takes hex text only, so a palette entry or a skin's colour can't refer to another palette
    // name.
    Color Literal(const Json& j, const std::string& p) const {
        auto c = j.is_string() ? ParseHex(j.get<std::string>()) : std::nullopt;
        if (!c) Fail(p, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return *c;
    }
    // Tries "none", then a hex literal, then a palette name, so a palette colour called "none"
    // could not be reached by name. A palette colour is kept as its index, 2 for the third entry,
    // which lets a skin recolour shapes without touching them.
    ColorRef ColorOf(const Json& j, const std::string& p) const {
        std::string s = String(j, p);
        ColorRef ref;
        if (s == "none") {
            ref.none = true;
        } else if (!s.empty() && s[0] == '#') {
            ref.literal = Literal(j, p);
        } else {
            auto it = std::find(d_.paletteNames_.begin(), d_.paletteNames_.end(), s);
            if (it == d_.paletteNames_.end()) Fail(p, "no palette colour '" + s + "'");
            ref.palette = static_cast<int>(it - d_.paletteNames_.begin());
        }
        return ref;
    }

    // Names and colours are appended in step, so one index serves both lists. The ordered JSON
    // type keeps the file's order, which fixes those indices.
    void Palette(const Json& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            d_.paletteNames_.push_back(it.key());
            d_.palette_.push_back(Literal(it.value(), "/palette/" + it.key()));
        }
    }

    void Bones(const Json& j) {
        if (j.empty()) Fail("/bones", "a skeleton needs a root bone");
        if (j.size() > SkeletonData::kMaxBones) Fail("/bones", "too many bones");
        for (size_t i = 0; i < j.size(); ++i) {
            std::string p = "/bones/" + std::to_string(i);
            const Json& b = Object(j[i], p);
            CheckKeys(b, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"}, p);
            BoneData bone;
            if (!b.contains("name")) Fail(p, "a bone needs a name");
            bone.name = String(b["name"], p + "/name");
            // The bone isn't in the list yet, so a match can only be an earlier one.
            if (d_.FindBone(bone.name) >= 0) Fail(p, "bone '" + bone.name + "' twice");
            if (b.contains("parent")) {
                std::string parent = String(b["parent"], p + "/parent");
                // The search sees only bones already stored, so a bone can't name itself or a
                // later one, and every parent index is lower than its child's.
                // Skeleton::UpdateWorldTransform depends on that order. A first bone that names a
                // parent fails here too, which leaves bone 0 as the one root.
                bone.parent = d_.FindBone(parent);
                if (bone.parent < 0) Fail(p + "/parent", "no earlier bone '" + parent + "'");
            } else if (i != 0) {
                Fail(p, "only the first bone may have no parent");
            }
            bone.x = NumberOr(b, "x", 0, p);
            bone.y = NumberOr(b, "y", 0, p);
            bone.rotation = NumberOr(b, "rotation", 0, p);
            bone.scaleX = NumberOr(b, "scaleX", 1, p);
            bone.scaleY = NumberOr(b, "scaleY", 1, p);
            d_.bones_.push_back(std::move(bone));
        }
    }

    // Each kind present fills its own fields and raises the count, and the check after them
    // rejects a shape with none or several. Geometry is checked while it is read, so a shape that
    // is returned has a usable size.
    Shape ShapeOf(const Json& j, const std::string& p) {
        Object(j, p);
        CheckKeys(j, {"polygon", "circle", "box", "line", "radius", "width", "color", "outline", "outlineWidth"}, p);
        Shape s;
        int kinds = 0;
        if (j.contains("polygon")) {
            ++kinds;
            s.kind = ShapeKind::Polygon;
            const Json& pts = Array(j["polygon"], p + "/polygon");
            if (pts.size() < 3 || pts.size() > 64) Fail(p + "/polygon", "a polygon has 3 to 64 points");
            for (size_t i = 0; i < pts.size(); ++i) s.points.push_back(Point(pts[i], p + "/polygon/" + std::to_string(i)));
        }
        if (j.contains("circle")) {
            ++kinds;
            s.kind = ShapeKind::Circle;
            s.center = Point(j["circle"], p + "/circle");
            // A missing radius reads as 0 and fails the next check. For a box the same key is
            // optional, and a negative value becomes 0.
            s.radius = NumberOr(j, "radius", 0, p);
            if (s.radius <= 0) Fail(p + "/radius", "a circle needs a positive radius");
        }
        if (j.contains("box")) {
            ++kinds;
            s.kind = ShapeKind::Box;
            const Json& r = j["box"];
            if (!r.is_array() || r.size() != 4) Fail(p + "/box", "expected [x, y, width, height]");
            s.rect = {Number(r[0], p + "/box/0"), Number(r[1], p + "/box/1"), Number(r[2], p + "/box/2"),
                      Number(r[3], p + "/box/3")};
            if (s.rect.width <= 0 || s.rect.height <= 0) Fail(p + "/box", "a box needs a positive size");
            s.radius = std::max(0.0f, NumberOr(j, "radius", 0, p));
        }
        if (j.contains("line")) {
            ++kinds;
            s.kind = ShapeKind::Line;
            const Json& pts = Array(j["line"], p + "/line");
            if (pts.size() < 2 || pts.size() > 64) Fail(p + "/line", "a line has 2 to 64 points");
            for (size_t i = 0; i < pts.size(); ++i) s.points.push_back(Point(pts[i], p + "/line/" + std::to_string(i)));
            // Width has no usable default: left out, it reads as 0 and is refused.
            s.width = NumberOr(j, "width", 0, p);
            if (s.width <= 0) Fail(p + "/width", "a line needs a positive width");
        }
        if (kinds != 1) Fail(p, "a shape is exactly one of polygon, circle, box, line");
        if (!j.contains("color")) Fail(p, "a shape needs a \"color\"");
        s.fill = ColorOf(j["color"], p + "/color");
        if (j.contains("outline")) s.outline = ColorOf(j["outline"], p + "/outline");
        // A negative width is raised to 0 rather than refused.
        s.outlineWidth = std::max(0.0f, NumberOr(j, "outlineWidth", 0, p));
        return s;
    }

    // Slots keep their order in the file, and that position is the index used by skins, clips and
    // Skeleton.
    void Slots(const Json& j) {
        for (size_t i = 0; i < j.size(); ++i) {
            std::string p = "/slots/" + std::to_string(i);
            const Json& s = Object(j[i], p);
            CheckKeys(s, {"name", "bone", "attachment", "attachments"}, p);
            SlotData slot;
            if (!s.contains("name") || !s.contains("bone")) Fail(p, "a slot needs a name and a bone");
            slot.name = String(s["name"], p + "/name");
            if (d_.FindSlot(slot.name) >= 0) Fail(p, "slot '" + slot.name + "' twice");
            std::string bone = String(s["bone"], p + "/bone");
            slot.bone = d_.FindBone(bone);
            if (slot.bone < 0) Fail(p + "/bone", "no bone '" + bone + "'");
            if (s.contains("attachments")) {
                const Json& atts = Object(s["attachments"], p + "/attachments");
                for (auto it = atts.begin(); it != atts.end(); ++it) {
                    std::string ap = p + "/attachments/" + it.key();
                    AttachmentData a{it.key(), {}};
                    const Json& shapes = Array(it.value(), ap);
                    // Shapes count towards the same limit as animation keys.
                    CountKeys(shapes.size(), ap);
                    for (size_t k = 0; k < shapes.size(); ++k) a.shapes.push_back(ShapeOf(shapes[k], ap + "/" + std::to_string(k)));
                    slot.attachments.push_back(std::move(a));
                }
            }
            // This comes after the attachments are read, because the name must be among them. Null
            // means the same as leaving the key out: the slot starts with nothing to show.
            if (s.contains("attachment") && !s["attachment"].is_null()) {
                slot.attachment = String(s["attachment"], p + "/attachment");
                if (!slot.Find(slot.attachment)) Fail(p + "/attachment", "no attachment '" + slot.attachment + "'");
            }
            d_.slots_.push_back(std::move(slot));
        }
    }

    // An empty result means "show nothing" and comes from an explicit null. A name has to belong
    // to this very slot; the same name on another slot doesn't count.
    std::optional<std::string> SlotAttachment(int slot, const Json& j, const std::string& p) const {
        if (j.is_null()) return std::nullopt;
        std::string name = String(j, p);
        if (!d_.slots_[slot].Find(name)) Fail(p, "slot '" + d_.slots_[slot].name + "' has no attachment '" + name + "'");
        return name;
    }

    // A skin stores only its differences from the setup look: colours by palette index and
    // attachments by slot index. If the palette is "blade", "grip", "gem", an override for "gem"
    // is stored under 2.
    void Skins(const Json& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string p = "/skins/" + it.key();
            const Json& s = Object(it.value(), p);
            CheckKeys(s, {"colors", "attachments"}, p);
            SkinData skin;
            skin.name = it.key();
            if (s.contains("colors")) {
                const Json& cs = Object(s["colors"], p + "/colors");
                for (auto c = cs.begin(); c != cs.end(); ++c) {
                    auto at = std::find(d_.paletteNames_.begin(), d_.paletteNames_.end(), c.key());
                    if (at == d_.paletteNames_.end()) Fail(p + "/colors/" + c.key(), "no palette colour of that name");
                    skin.colors[static_cast<int>(at - d_.paletteNames_.begin())] = Literal(c.value(), p + "/colors/" + c.key());
                }
            }
            if (s.contains("attachments")) {
                const Json& as = Object(s["attachments"], p + "/attachments");
                for (auto a = as.begin(); a != as.end(); ++a) {
                    int slot = d_.FindSlot(a.key());
                    if (slot < 0) Fail(p + "/attachments/" + a.key(), "no slot of that name");
                    // A null is stored as an entry without a name, which hides the slot; a slot
                    // left out of the skin has no entry at all.
                    skin.attachments[slot] = SlotAttachment(slot, a.value(), p + "/attachments/" + a.key());
                }
            }
            d_.skins_.push_back(std::move(skin));
        }
    }

    // A key without a curve is linear, while an unknown curve name is an error and doesn't fall
    // back to linear.
    Curve CurveOf(const Json& key, const std::string& p) const {
        if (!key.contains("curve")) return Curve::Linear;
        std::string c = String(key["curve"], p + "/curve");
        if (c == "linear") return Curve::Linear;
        if (c == "stepped") return Curve::Stepped;
        if (c == "easeIn") return Curve::EaseIn;
        if (c == "easeOut") return Curve::EaseOut;
        if (c == "easeInOut") return Curve::EaseInOut;
        Fail(p + "/curve", "unknown curve '" + c + "'");
    }

    // Both ends are allowed, so a key may sit exactly at the clip's end. A missing time is 0, the
    // one time a clip of zero duration accepts.
    float Time(const Json& key, float duration, const std::string& p) const {
        float t = NumberOr(key, "time", 0, p);
        if (t < 0 || t > duration) Fail(p + "/time", "a key's time lies within the clip");
        return t;
    }

    // Reads one timeline. With `pair` set a key holds x and y in a and b, otherwise a single value
    // in a; the permitted keys differ to match, so an "x" in a rotate timeline is an error. A
    // component left out reads as 0, whichever timeline it is in.
    std::vector<Key> Keys(const Json& j, bool pair, float duration, const std::string& p) {
        const Json& keys = Array(j, p);
        CountKeys(keys.size(), p);
        std::vector<Key> out;
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string kp = p + "/" + std::to_string(i);
            const Json& k = Object(keys[i], kp);
            if (pair)
                CheckKeys(k, {"time", "x", "y", "curve"}, kp);
            else
                CheckKeys(k, {"time", "value", "curve"}, kp);
            Key key;
            key.time = Time(k, duration, kp);
            key.curve = CurveOf(k, kp);
            if (pair) {
                key.a = NumberOr(k, "x", 0, kp);
                key.b = NumberOr(k, "y", 0, kp);
            } else {
                key.a = NumberOr(k, "value", 0, kp);
            }
            // Equal times pass and stay in file order. With keys at 0, 0.5 and 0.5 the list is
            // accepted, while 0, 0.5 and 0.4 fails at the third.
            if (!out.empty() && key.time < out.back().time) Fail(kp + "/time", "keys go in time order");
            out.push_back(key);
        }
        return out;
    }

    void Clips(const Json& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string p = "/animations/" + it.key();
            const Json& c = Object(it.value(), p);
            CheckKeys(c, {"duration", "loop", "bones", "slots", "events"}, p);
            ClipData clip;
            clip.name = it.key();
            // The duration is read before any timeline because every key's time is checked against
            // it.
            clip.duration = NumberOr(c, "duration", 0, p);
            if (clip.duration < 0 || clip.duration > SkeletonData::kMaxDuration) Fail(p + "/duration", "out of range");
            if (c.contains("loop")) {
                if (!c["loop"].is_boolean()) Fail(p + "/loop", "expected true or false");
                clip.loop = c["loop"].get<bool>();
            }
            if (c.contains("bones")) {
                const Json& bs = Object(c["bones"], p + "/bones");
                for (auto b = bs.begin(); b != bs.end(); ++b) {
                    std::string bp = p + "/bones/" + b.key();
                    BoneTimeline t;
                    t.bone = d_.FindBone(b.key());
                    if (t.bone < 0) Fail(bp, "unknown bone");
                    const Json& tl = Object(b.value(), bp);
                    CheckKeys(tl, {"rotate", "translate", "scale"}, bp);
                    if (tl.contains("rotate")) t.rotate = Keys(tl["rotate"], false, clip.duration, bp + "/rotate");
                    if (tl.contains("translate")) t.translate = Keys(tl["translate"], true, clip.duration, bp + "/translate");
                    if (tl.contains("scale")) t.scale = Keys(tl["scale"], true, clip.duration, bp + "/scale");
                    // Timelines the file leaves out stay empty lists in the entry, so a bone can
                    // have rotate keys without translate or scale keys.
                    clip.bones.push_back(std::move(t));
                }
            }
            if (c.contains("slots")) {
                const Json& ss = Object(c["slots"], p + "/slots");
                for (auto s = ss.begin(); s != ss.end(); ++s) {
                    std::string sp = p + "/slots/" + s.key();
                    SlotTimeline t;
                    t.slot = d_.FindSlot(s.key());
                    if (t.slot < 0) Fail(sp, "unknown slot");
                    const Json& keys = Array(s.value(), sp);
                    CountKeys(keys.size(), sp);
                    for (size_t i = 0; i < keys.size(); ++i) {
                        std::string kp = sp + "/" + std::to_string(i);
                        const Json& k = Object(keys[i], kp);
                        CheckKeys(k, {"time", "attachment"}, kp);
                        AttachmentKey key;
                        key.time = Time(k, clip.duration, kp);
                        if (!k.contains("attachment")) Fail(kp, "an attachment key names an attachment or null");
                        key.name = SlotAttachment(t.slot, k["attachment"], kp + "/attachment");
                        if (key.name) {
                            // SlotAttachment has already confirmed the name, so Find can't return
                            // null here. Subtracting the start of the array turns the pointer into
                            // an index, 2 for the third attachment, in the form
                            // Skeleton::SetSlotAttachment takes.
                            const SlotData& slot = d_.slots_[t.slot];
                            key.attachment = static_cast<int>(slot.Find(*key.name) - slot.attachments.data());
                        }
                        if (!t.keys.empty() && key.time < t.keys.back().time) Fail(kp + "/time", "keys go in time order");
                        t.keys.push_back(std::move(key));
                    }
                    clip.slots.push_back(std::move(t));
                }
            }
            if (c.contains("events")) {
                const Json& es = Array(c["events"], p + "/events");
                CountKeys(es.size(), p + "/events");
                for (size_t i = 0; i < es.size(); ++i) {
                    std::string ep = p + "/events/" + std::to_string(i);
                    const Json& e = Object(es[i], ep);
                    CheckKeys(e, {"time", "name"}, ep);
                    if (!e.contains("name")) Fail(ep, "an event needs a name");
                    clip.events.push_back({Time(e, clip.duration, ep), String(e["name"], ep + "/name")});
                }
                // Unlike timeline keys, events may be written in any order. The stable sort keeps
                // file order for equal times: "a" at 0.5, "b" at 0.2 and "c" at 0.5 become b, a,
                // c.
                std::stable_sort(clip.events.begin(), clip.events.end(),
                                 [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
            }
            d_.clips_.push_back(std::move(clip));
        }
    }

    SkeletonData& d_;
    size_t keys_ = 0;
};

// Gives a pointer into this slot's own list, so it holds only while the slot and that list stay in
// place. Null means no such attachment.
const AttachmentData* SlotData::Find(std::string_view n) const {
    for (const auto& a : attachments)
        if (a.name == n) return &a;
    return nullptr;
}

// Doesn't touch the cache, so each call builds separate data. The path also gets ".json" added to
// make the file name used in messages. Errors in the JSON syntax are rethrown as SkeletonError,
// and those from the parser pass straight through, so callers handle both alike.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string path, std::string_view text) {
    auto data = std::shared_ptr<SkeletonData>(new SkeletonData());
    data->path_ = path;
    data->file_ = path + ".json";
    Json doc;
    try {
        doc = Host::Json::Parse(text);
    } catch (const Host::Json::ParseError& e) {
        throw SkeletonError(data->file_ + ": not JSON: " + e.what());
    }
    SkeletonParser(*data).Root(doc);
    return data;
}

// Callers asking for the same path share one object. The cache is written only after a successful
// parse, so a failed path is read afresh on the next call.
std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto text = Resources::LoadText(path);
    if (!text) throw SkeletonError(path + ".json: no such skeleton");
    auto data = Parse(path, *text);
    cache[path] = data;
    return data;
}

// Catches SkeletonError alone; any other exception reaches the caller. The insert succeeds only
// the first time for a path, so repeated failures return null without logging again until
// ClearCache.
std::shared_ptr<const SkeletonData> SkeletonData::TryLoad(const std::string& path) {
    try {
        return Load(path);
    } catch (const SkeletonError& e) {
        if (ReportedLoads().insert(path).second) Log::Error(e.what());
        return nullptr;
    }
}

// Skeletons in use hold their own share of the data and keep working with it. The next Load of a
// path parses it again into a new object, and a failure can be logged once more.
void SkeletonData::ClearCache() {
    Cache().clear();
    ReportedLoads().clear();
}

// During parsing the list holds only the bones read so far, which is how duplicates and forward
// references are caught.
int SkeletonData::FindBone(std::string_view n) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == n) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view n) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == n) return static_cast<int>(i);
    return -1;
}

// Null tells Skeleton::SetSkin to keep the current look and report the name.
const SkinData* SkeletonData::FindSkin(std::string_view n) const {
    for (const auto& s : skins_)
        if (s.name == n) return &s;
    return nullptr;
}

const ClipData* SkeletonData::FindClip(std::string_view n) const {
    for (const auto& c : clips_)
        if (c.name == n) return &c;
    return nullptr;
}

// The set of reported names belongs to the shared data, so many skeletons built from it log a
// missing clip once between them.
void SkeletonData::ReportMissingClip(std::string_view clip) const {
    if (reportedClips_.insert(std::string(clip)).second)
        Log::Warningf("[Skeleton {}] no clip \"{}\"", name_, clip);
}

// Keeps its names apart from the clips', so a missing skin and a missing clip of the same name are
// both logged.
void SkeletonData::ReportMissingSkin(std::string_view skin) const {
    if (reportedSkins_.insert(std::string(skin)).second)
        Log::Warningf("[Skeleton {}] no skin \"{}\"", name_, skin);
}

// Maps progress between two keys to a blend weight, with progress outside 0 to 1 clamped first. At
// 0.25 linear gives 0.25, easeIn 0.0625, easeOut 0.4375 and easeInOut 0.125. Stepped stays at 0
// until progress reaches 1. The two halves of easeInOut meet at 0.5, so there is no jump in the
// middle.
float EvaluateCurve(Curve curve, float t) {
    t = Mathf::Clamp01(t);
    switch (curve) {
        case Curve::Linear: return t;
        case Curve::Stepped: return t >= 1 ? 1.0f : 0.0f;
        case Curve::EaseIn: return t * t;
        case Curve::EaseOut: return 1 - (1 - t) * (1 - t);
        case Curve::EaseInOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    // Reached only with a value that is none of the cases above, which is then treated as linear.
    return t;
}

}  // namespace Host::Skeleton
