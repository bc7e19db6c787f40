#include "Steps.h"
#include "art/AppIcon.h"
#include "art/Characters.h"
#include "art/Skeletons.h"
#include "core/Package.h"
#include "core/SkeletonPreview.h"
#include "core/Text.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <filesystem>

namespace gen {

namespace {

// The splash: the day sky with its hills, the logo and the five friends, 1280 x 720.
Surface splash() {
  Surface s(1280, 720);
  Context c(s);
  Skeleton day;
  Atlas dayTex("title_bg");
  buildDayAndLobby(day, dayTex);
  {
    Saved keep(c);
    cairo_scale(c, 1280.0 / 948, 1280.0 / 948);
    drawArmature(c, day.armatures[0], dayTex, "0", 120);
  }
  Skeleton logo;
  Atlas logoTex("title_logo");
  buildLogo(logo, logoTex);
  {
    Saved keep(c);
    cairo_translate(c, 640, 200);
    drawArmature(c, logo.armatures[0], logoTex, "0", 80);
  }
  const Kind order[5] = {Kind::Wela, Kind::Rapa, Kind::Tobo, Kind::Kemi, Kind::Popo};
  for (int i = 0; i < 5; ++i) {
    Saved keep(c);
    double x = 640 + (i - 2) * 190, y = 640 - (i == 1 || i == 3 ? 30 : 0) - (i == 2 ? 50 : 0);
    cairo_translate(c, x, y);
    cairo_scale(c, 0.95, 0.95);
    Pose p;
    p.eyes = i == 2 ? Eyes::Happy : Eyes::Open;
    p.mouth = Mouth::Open;
    p.armL = i % 2 ? 130 : 30;
    p.armR = i % 2 ? 30 : 130;
    drawCharacter(c, species(order[i]), p);
  }
  return s;
}

std::vector<uint8_t> jpeg(const Surface& s, int quality) {
  std::vector<uint8_t> rgba = s.straightRgba();
  std::vector<uint8_t> rgb(static_cast<size_t>(s.width()) * s.height() * 3);
  for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        auto* d = static_cast<uint8_t*>(data);
        o->insert(o->end(), d, d + size);
      },
      &out, s.width(), s.height(), 3, rgb.data(), quality);
  return out;
}

}  // namespace

void runExtras(Package& pkg, const std::string& docsDir, const std::string& sheetsDir) {
  Surface pic = splash();
  pkg.write("splash.jpg", jpeg(pic, 90));
  if (!sheetsDir.empty()) {
    std::filesystem::create_directories(sheetsDir);
    writePng(pic, sheetsDir + "/splash.png");
  }
  // The application icon at every size the desktop asks for; the game shows one as its window's.
  for (int size : appIconSizes()) {
    Surface icon = appIcon(size);
    writePng(icon, pkg.place("icons/pairora-" + std::to_string(size) + ".png").string());
    if (!sheetsDir.empty() && size == 512) writePng(icon, sheetsDir + "/icon.png");
  }
  for (const char* doc : {"privacy.html", "terms.html"})
    pkg.write(std::string("docs/") + doc, readFile(std::filesystem::path(docsDir) / doc));
}

}  // namespace gen
