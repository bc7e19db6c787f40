#pragma once
// The two bitmap fonts the game's texts use, as files of the asset package: each a glyph atlas
// picture with its glyph description (AngelCode BMFont, XML form).
namespace pairora {

struct EmbeddedAsset {
  // The outlined font, registered as "stroke".
  static constexpr const char* stroke = "/fonts/stroke.png";
  static constexpr const char* xml_stroke = "/fonts/stroke.fnt";
  // The plain font, registered as "plain".
  static constexpr const char* plain = "/fonts/plain.png";
  static constexpr const char* xml_plain = "/fonts/plain.fnt";
};

}  // namespace pairora
