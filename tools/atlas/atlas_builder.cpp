/*
 * Draws the sprites of a recipe, packs them into page images and writes these with a JSON index of
 * where each sprite lies. run_atlas_tool reads the options, loads the recipe, turns translated
 * texts into sprites per language, plans the pages and hands both to build_atlas, which works in
 * memory. Recipe, plan and pictures are tied together by a sprite's index in the recipe, so the
 * sprite list must not change once the plan is made. Files are touched only after the whole atlas
 * has been built, so a fault in the recipe leaves the earlier output as it was.
 */
#include "atlas_builder.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>

#include "fonts.hpp"
#include "pack.hpp"
#include "png_io.hpp"
#include "translations.hpp"

namespace atlas {

using tools::RecipeError;
using tools::RecipeReader;

namespace {

// The side of each page's white block (see build_atlas): large enough that a texture
// filtered at its centre reads pure white.
constexpr int kWhiteBlock = 4;

void write_file(const std::string& path, const void* data, std::size_t size) {
  const std::filesystem::path target(path);
  if (target.has_parent_path()) {
    // A folder that cannot be made is not reported here, since opening the file then fails and the
    // check at the end throws.
    std::error_code ignored;
    std::filesystem::create_directories(target.parent_path(), ignored);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closed before the check because buffered bytes may reach the disk only now, and a full disk
  // would otherwise go unnoticed.
  out.close();
  if (!out) throw RecipeError(path + ": cannot write file");
}

constexpr const char* kUsage =
    "usage: atlas-tool --recipe SPRITES.json --content DIR --first-scenes A,B,... --out DIR\n"
    "                  [--translations DIR] [--emoji-font PATH] [--text-font-dir DIR]\n"
    "Draws every sprite in the recipe and packs them into pages, DIR/atlas-0.png,\n"
    "atlas-1.png, ..., plus DIR/atlas.json saying where each sprite is. The first page\n"
    "holds the pictures of the first scenes (named as in scenes.json), the others one\n"
    "mini-game chain each, read from the content folder, then one language each: the\n"
    "recipe's translated texts in English and in every DIR/LANG.po of --translations.\n";

// Splits at commas and drops empty items: "a,,b," gives a and b. Spaces are kept. An empty text
// gives an empty list, which run_atlas_tool takes as a missing option.
std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  // After a closing comma pos equals the size; substr still allows that and gives an empty item.
  while (pos <= text.size()) {
    const std::size_t comma = text.find(',', pos);
    const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    if (!item.empty()) out.push_back(item);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return out;
}

}  // namespace

// The plan's numbers are indices into recipe.sprites and are not checked here. The order of the
// plan decides the page numbers. A sprite in no page plan is still drawn, so its faults are found,
// but it gets no place in the index.
AtlasResult build_atlas(const Recipe& recipe, const std::vector<PagePlan>& plan, const AtlasOptions& options) {
  const RecipeReader reader(recipe.file_label);
  // Declared before the font objects that are built from it, so FreeType is shut down after them.
  const FreeType freetype;
  std::unique_ptr<EmojiFont> emoji_font;
  TextRenderer text_renderer(freetype, options.text_font_dir);

  // One picture is added per sprite, in recipe order, so that the same index fits both lists. A
  // sprite that cannot be drawn has to end the build, since skipping it would shift the pictures
  // after it.
  std::vector<Rgba8Image> pictures;
  pictures.reserve(recipe.sprites.size());
  for (const SpriteRecipe& sprite : recipe.sprites) {
    if (const auto* emoji = std::get_if<EmojiSprite>(&sprite.source)) {
      // The emoji font is opened at the first emoji, so a recipe of texts alone works without one.
      if (!emoji_font) {
        try {
          emoji_font = std::make_unique<EmojiFont>(freetype, options.emoji_font);
        } catch (const RenderError& e) {
          // A font that does not open is a matter of the command line, not of this sprite, so the
          // message names the option and no place in the recipe.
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
      // Checked before drawing so that a missing file is blamed on the entry's font and not on its
      // text.
      if (!std::filesystem::is_regular_file(font_file)) {
        reader.fail(RecipeReader::member_path(sprite.path, "font"),
                    "no font file " + font_file + " (choose the folder with --text-font-dir)");
      }
      try {
        pictures.push_back(to_straight_rgba8(text_renderer.render(text, sprite.px)));
      } catch (const RenderError& e) {
        // A translation is named where it is written, with the recipe's entry.
        if (!sprite.source_place.empty()) {
          throw RecipeError(sprite.source_place + ": " + sprite.name + " (" + recipe.file_label + ": " + sprite.path +
                            "): " + e.what());
        }
        reader.fail(RecipeReader::member_path(sprite.path, "text"), e.what());
      }
    }
  }

  AtlasResult result;
  nlohmann::json pages = nlohmann::json::array();
  nlohmann::json sprites = nlohmann::json::object();
  // Every page also carries a small opaque white block: the game draws its flat shapes
  // from it with the page's texture, so that they do not split a run of pictures from
  // the same page into separate draws.
  Rgba8Image white(kWhiteBlock, kWhiteBlock);
  std::fill(white.rgba.begin(), white.rgba.end(), std::uint8_t{255});
  for (const PagePlan& page : plan) {
    std::vector<Size> sizes;
    sizes.reserve(page.sprites.size() + 1);
    for (std::size_t i : page.sprites) sizes.push_back({pictures[i].width, pictures[i].height});
    // The white block goes in last: rects[k] then still belongs to page.sprites[k], and the block
    // is found with back().
    sizes.push_back({kWhiteBlock, kWhiteBlock});
    auto packing = pack_tight(sizes, options.padding, options.max_side);
    if (!packing) {
      // Padding lies on both sides: with a padding of 2, a 64x64 picture counts as 68 x 68 = 4624.
      // The white block is part of the sum, though not of the number of sprites named in the
      // message.
      long long area = 0;
      for (const Size& s : sizes)
        area += static_cast<long long>(s.w + 2 * options.padding) * (s.h + 2 * options.padding);
      reader.fail("sprites", "the " + std::to_string(page.sprites.size()) + " sprites (" + std::to_string(area) +
                                 " px\u00b2 with padding) of the page \"" + page.group + "\" don't fit in a " +
                                 std::to_string(options.max_side) + "x" + std::to_string(options.max_side) +
                                 " page; make some of them smaller");
    }
    // Read before the page is added, so the first page is 0; the file name and the index entries
    // share this number.
    const int number = static_cast<int>(result.pages.size());
    AtlasPage out{"atlas-" + std::to_string(number) + ".png", page.group, Rgba8Image(packing->width, packing->height)};
    for (std::size_t k = 0; k < page.sprites.size(); ++k) {
      const std::size_t i = page.sprites[k];
      const Rect& r = packing->rects[k];
      // The blit gets the same padding as the packing, so what it draws around a picture stays
      // within the room kept for it.
      blit_with_extrusion(out.image, pictures[i], r.x, r.y, options.padding);
      // Sprites are listed by name, so names must be unique across all pages: a second one would
      // replace the first. The aspect is width by height, 7.5 for a picture of 300x40.
      sprites[recipe.sprites[i].name] = {
          {"page", number}, {"x", r.x}, {"y", r.y},
          {"w", r.w},       {"h", r.h}, {"aspect", static_cast<double>(r.w) / static_cast<double>(r.h)},
      };
    }
    const Rect& block = packing->rects.back();
    blit_with_extrusion(out.image, white, block.x, block.y, options.padding);
    // Has to come before the page is moved into the result, as it still reads the file and group
    // from it.
    pages.push_back({{"file", out.file},
                     {"group", out.group},
                     {"width", packing->width},
                     {"height", packing->height},
                     {"white", {{"x", block.x}, {"y", block.y}, {"w", block.w}, {"h", block.h}}}});
    result.pages.push_back(std::move(out));
  }
  result.index = {{"pages", std::move(pages)}, {"sprites", std::move(sprites)}};
  return result;
}

// Puts all sprites on a single page, which must then be within max_side.
AtlasResult build_atlas(const Recipe& recipe, const AtlasOptions& options) {
  PagePlan all{"all", {}};
  for (std::size_t i = 0; i < recipe.sprites.size(); ++i) all.sprites.push_back(i);
  return build_atlas(recipe, {all}, options);
}

// Returns 0 on success or for help, 1 when the build fails and 2 for a wrong command line.
// Progress goes to out, faults to err.
int run_atlas_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  AtlasOptions options;
  std::string recipe_path, content_dir, first_scenes, out_dir, translations_dir;
  // An option takes the next argument as its value whatever it looks like, so "--out --help" names
  // a folder. When an option is repeated the last value counts.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return 0;
    }
    std::string* target = nullptr;
    if (arg == "--recipe")
      target = &recipe_path;
    else if (arg == "--content")
      target = &content_dir;
    else if (arg == "--first-scenes")
      target = &first_scenes;
    else if (arg == "--out")
      target = &out_dir;
    else if (arg == "--translations")
      target = &translations_dir;
    else if (arg == "--emoji-font")
      target = &options.emoji_font;
    else if (arg == "--text-font-dir")
      target = &options.text_font_dir;
    if (target == nullptr || i + 1 >= args.size()) {
      // An unknown option is reported as unknown even when it stands last and has no value either.
      err << "atlas-tool: " << (target == nullptr ? "unknown option " : "missing value after ") << arg << "\n"
          << kUsage;
      return 2;
    }
    *target = args[++i];
  }
  // The list is split here already so that a value of "," counts as missing too.
  if (recipe_path.empty() || content_dir.empty() || out_dir.empty() || split_list(first_scenes).empty()) {
    err << "atlas-tool: --recipe, --content, --first-scenes and --out are all needed\n" << kUsage;
    return 2;
  }
  try {
    // Without a translations folder English is still a language, so translated texts get their
    // English sprites.
    const std::vector<Language> languages =
        translations_dir.empty() ? std::vector<Language>{{"en", {}}} : load_languages(translations_dir);
    const Recipe recipe = localise(load_recipe(recipe_path), languages);
    // Collected after localise, so the set holds names such as "made_by@en" in place of "made_by".
    std::set<std::string> names;
    for (const SpriteRecipe& s : recipe.sprites) names.insert(s.name);
    const std::vector<PagePlan> plan = plan_pages(recipe, scan_content(content_dir, names), split_list(first_scenes));
    AtlasResult result = build_atlas(recipe, plan, options);
    // build_atlas knows nothing of the languages, so their codes are added to its index here, in
    // the order they were loaded.
    nlohmann::json codes = nlohmann::json::array();
    for (const Language& language : languages) codes.push_back(language.code);
    result.index["languages"] = std::move(codes);
    // Pages of an earlier build that this one no longer makes would only mislead.
    std::error_code ignored;
    // Starts at the first number not in use and stops at the first file it cannot remove. With 3
    // pages now and 5 before, it removes atlas-3 and atlas-4 and ends at atlas-5.
    for (int n = static_cast<int>(result.pages.size());; ++n) {
      const std::filesystem::path stale = std::filesystem::path(out_dir) / ("atlas-" + std::to_string(n) + ".png");
      if (!std::filesystem::remove(stale, ignored)) break;
    }
    for (const AtlasPage& page : result.pages) {
      const std::vector<std::uint8_t> png = encode_png(page.image);
      write_file(out_dir + "/" + page.file, png.data(), png.size());
    }
    const std::string index = result.index.dump(2) + "\n";
    // Written after the pages: when a page cannot be written, the exception leaves the index
    // untouched.
    write_file(out_dir + "/atlas.json", index.data(), index.size());
    out << "atlas-tool: " << recipe.sprites.size() << " sprites on " << result.pages.size() << " pages:";
    for (const AtlasPage& page : result.pages) {
      out << " " << page.group << " " << page.image.width << "x" << page.image.height;
    }
    out << "\n";
    return 0;
  } catch (const RecipeError& e) {
    // These messages already begin with the file or place at fault, so the tool's name is not put
    // before them as it is below.
    err << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "atlas-tool: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace atlas
