/*
 * Finds sprites by path and keeps them in one process-wide registry. A lookup takes a registered
 * or cached sprite first, then a built-in one, then a PNG with optional slicing data, and caches
 * what it finds. A SpriteRef asks the registry once and holds on to the answer, so later changes
 * to the registry do not reach a ref that has already looked.
 */
#include "host/render/Sprite.h"

#include <map>
#include <set>
#include <stdexcept>

#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/json/Json.h"
#include "host/render/BuiltinSprites.h"
#include "host/scene/Template.h"

namespace Host::Render {
namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<const Sprite>> sprites;
    // Paths already warned about. This only silences repeated warnings; the next Load still looks
    // for the file again.
    std::set<std::string> missing;
};

Registry& Reg() {
    static Registry r;
    return r;
}

std::shared_ptr<const Sprite> LoadFile(const std::string& path) {
    auto file = Host::Paths::AssetsDir() / (path + ".png");
    if (!std::filesystem::exists(file)) return nullptr;
    auto texture = Texture::Load(file);
    if (!texture) return nullptr;
    auto sprite = Sprite::FromTexture(path, texture);
    if (auto meta = Resources::LoadText(path + ".json")) {
        try {
            const auto j = Host::Json::Parse(*meta);
            // Numbers a float holds, so that no conversion overflows; all or nothing is applied.
            auto number = [](const Host::Json::OrderedJson& v, double low, const char* what) {
                if (!v.is_number()) throw std::runtime_error(std::string(what) + " is not a number");
                const double d = v.get<double>();
                // Written as a negated range test so that NaN, which fails both comparisons, is
                // rejected too.
                if (!(d >= low && d <= 1e6)) throw std::runtime_error(std::string(what) + " is out of range");
                return static_cast<float>(d);
            };
            // Works on a copy: with a border of [10, 20, -1, 5] the third number throws, the copy
            // is dropped and the sprite keeps its zero borders.
            Sprite read = *sprite;
            if (auto b = j.find("border"); j.is_object() && b != j.end() && b->is_array() && b->size() == 4) {
                read.borderLeft = number((*b)[0], 0, "border");
                read.borderBottom = number((*b)[1], 0, "border");
                read.borderRight = number((*b)[2], 0, "border");
                read.borderTop = number((*b)[3], 0, "border");
            }
            if (auto p = j.find("pixelsPerUnit"); j.is_object() && p != j.end() && p->is_number())
                read.pixelsPerUnit = number(*p, 1e-6, "pixelsPerUnit");
            *sprite = read;
        } catch (const std::exception& e) {
            Log::Warningf("[Sprites] ignoring the bad slicing data of '{}': {}", path, Host::Json::Excerpt(e.what()));
        }
    }
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::FromTexture(std::string name, std::shared_ptr<const Texture> texture) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // The size is read before the texture is moved away below; a null texture gives a 0 x 0
    // sprite.
    s->width = texture ? texture->width() : 0;
    s->height = texture ? texture->height() : 0;
    s->texture = std::move(texture);
    return s;
}

std::shared_ptr<const Sprite> Sprites::Load(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& r = Reg();
    if (auto it = r.sprites.find(path); it != r.sprites.end()) return it->second;
    std::shared_ptr<const Sprite> s = MakeBuiltinSprite(path);
    if (!s) s = LoadFile(path);
    if (!s) {
        if (r.missing.insert(path).second) Log::Warningf("[Sprites] no sprite '{}'", path);
        return nullptr;
    }
    r.sprites[path] = s;
    return s;
}

void Sprites::Register(const std::string& path, std::shared_ptr<const Sprite> sprite) {
    Reg().sprites[path] = std::move(sprite);
    Reg().missing.erase(path);
}

void Sprites::Clear() {
    Reg().sprites.clear();
    Reg().missing.clear();
}

// The Render:: prefix picks the free function; without it the name would find this member, which
// would call itself without end.
std::vector<std::string> Sprites::BuiltinSpriteNames() { return Render::BuiltinSpriteNames(); }

const Sprite* SpriteRef::Get() const { return Shared().get(); }

std::shared_ptr<const Sprite> SpriteRef::Shared() const {
    if (!sprite_ && !resolved_ && !path_.empty()) {
        // Set before the lookup so that a missing sprite is remembered too; otherwise each call
        // would search for the file again.
        resolved_ = true;
        sprite_ = Sprites::Load(path_);
    }
    return sprite_;
}

}  // namespace Host::Render
