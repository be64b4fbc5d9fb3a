#include "atlas_builder.hpp"

#include "fonts.hpp"
#include "pack.hpp"
#include "png_io.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

namespace atlas {

using tools::RecipeError;
using tools::RecipeReader;

namespace {

void write_file(const std::string& path, const void* data, std::size_t size) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) throw RecipeError(path + ": cannot write file");
}

constexpr const char* kUsage =
    "usage: atlas-tool --recipe SPRITES.json --png OUT.png --index OUT.json\n"
    "                  [--emoji-font PATH] [--text-font-dir DIR]\n"
    "Draws every sprite in the recipe and packs them into one PNG sheet plus a\n"
    "JSON index of where each sprite is.\n";

}  // namespace

AtlasResult build_atlas(const Recipe& recipe, const AtlasOptions& options) {
    const RecipeReader reader(recipe.file_label);
    const FreeType freetype;
    std::unique_ptr<EmojiFont> emoji_font;
    TextRenderer text_renderer(freetype, options.text_font_dir);

    std::vector<Rgba8Image> pictures;
    pictures.reserve(recipe.sprites.size());
    for (const SpriteRecipe& sprite : recipe.sprites) {
        if (const auto* emoji = std::get_if<EmojiSprite>(&sprite.source)) {
            if (!emoji_font) {
                try {
                    emoji_font = std::make_unique<EmojiFont>(freetype, options.emoji_font);
                } catch (const RenderError& e) {
                    throw RecipeError(std::string(e.what()) + " (choose another with --emoji-font)");
                }
            }
            try {
                pictures.push_back(to_straight_rgba8(make_emoji_sprite(*emoji_font, *emoji, sprite.px)));
            } catch (const RenderError& e) {
                reader.fail(RecipeReader::member_path(sprite.path, "emoji"), e.what());
            }
        } else {
            const auto& text = std::get<TextSprite>(sprite.source);
            const std::string font_file = text_renderer.font_path(text.font);
            if (!std::filesystem::is_regular_file(font_file)) {
                reader.fail(RecipeReader::member_path(sprite.path, "font"),
                            "no font file " + font_file + " (choose the folder with --text-font-dir)");
            }
            try {
                pictures.push_back(to_straight_rgba8(text_renderer.render(text, sprite.px)));
            } catch (const RenderError& e) {
                reader.fail(RecipeReader::member_path(sprite.path, "text"), e.what());
            }
        }
    }

    std::vector<Size> sizes;
    sizes.reserve(pictures.size());
    for (const Rgba8Image& p : pictures) sizes.push_back({p.width, p.height});
    const auto packing = pack_rects(sizes, options.padding, options.max_side);
    if (!packing) {
        long long area = 0;
        for (const Size& s : sizes) area += static_cast<long long>(s.w + 2 * options.padding) * (s.h + 2 * options.padding);
        reader.fail("sprites", "the " + std::to_string(sizes.size()) + " sprites (" + std::to_string(area) +
                                   " px² with padding) don't fit in a " + std::to_string(options.max_side) + "x" +
                                   std::to_string(options.max_side) + " atlas; make some of them smaller");
    }

    AtlasResult result;
    result.image = Rgba8Image(packing->width, packing->height);
    nlohmann::json sprites = nlohmann::json::object();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Rect& r = packing->rects[i];
        blit_with_extrusion(result.image, pictures[i], r.x, r.y, options.padding);
        sprites[recipe.sprites[i].name] = {
            {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h},
            {"aspect", static_cast<double>(r.w) / static_cast<double>(r.h)},
        };
    }
    result.index = {{"width", packing->width}, {"height", packing->height}, {"sprites", std::move(sprites)}};
    return result;
}

int run_atlas_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    AtlasOptions options;
    std::string recipe_path, png_path, index_path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        std::string* target = nullptr;
        if (arg == "--recipe") target = &recipe_path;
        else if (arg == "--png") target = &png_path;
        else if (arg == "--index") target = &index_path;
        else if (arg == "--emoji-font") target = &options.emoji_font;
        else if (arg == "--text-font-dir") target = &options.text_font_dir;
        if (target == nullptr || i + 1 >= args.size()) {
            err << "atlas-tool: " << (target == nullptr ? "unknown option " : "missing value after ") << arg << "\n"
                << kUsage;
            return 2;
        }
        *target = args[++i];
    }
    if (recipe_path.empty() || png_path.empty() || index_path.empty()) {
        err << "atlas-tool: --recipe, --png and --index are all needed\n" << kUsage;
        return 2;
    }
    try {
        const Recipe recipe = load_recipe(recipe_path);
        const AtlasResult result = build_atlas(recipe, options);
        const std::vector<std::uint8_t> png = encode_png(result.image);
        write_file(png_path, png.data(), png.size());
        const std::string index = result.index.dump(2) + "\n";
        write_file(index_path, index.data(), index.size());
        out << "atlas-tool: " << recipe.sprites.size() << " sprites in a " << result.image.width << "x"
            << result.image.height << " atlas\n";
        return 0;
    } catch (const RecipeError& e) {
        err << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "atlas-tool: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace atlas
