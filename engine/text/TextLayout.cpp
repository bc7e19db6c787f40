#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr double kEps = 1e-6;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct Line {
  std::size_t begin = 0, end = 0;  // code points [begin, end), trailing spaces excluded
  double width = 0;
};

class Measurer {
 public:
  explicit Measurer(const TextStyle& s) : s_(s) {}

  Font* fontFor(char32_t c) const {
    if (s_.font && s_.font->hasGlyph(c)) return s_.font;
    if (s_.fallback && s_.fallback->hasGlyph(c)) return s_.fallback;
    return s_.font ? s_.font : s_.fallback;
  }

  // Advance of c after prev (kerning applies between two glyphs of one font).
  double step(char32_t prev, Font* prevFont, char32_t c, Font* font) const {
    if (!font) return 0;
    double a = font->advance(c, s_.size, s_.bold);
    if (prev && prevFont == font) a += font->kerning(prev, c, s_.size, s_.bold);
    return a;
  }

 private:
  const TextStyle& s_;
};

// Greedy wrapping of one paragraph [begin, end); breaks after spaces, inside a word only when
// the word alone is wider than the line.
void wrapParagraph(const std::u32string& t, std::size_t begin, std::size_t end, bool wrap,
                   double maxWidth, const Measurer& m, std::vector<Line>& out) {
  std::size_t i = begin;
  do {
    const std::size_t lineStart = i;
    double pen = 0;
    double contentWidth = 0;  // pen after the last non-space glyph
    std::size_t contentEnd = lineStart;
    std::size_t breakAt = lineStart;  // where the next line starts if we break at the last space
    std::size_t breakContentEnd = lineStart;
    double breakWidth = 0;
    char32_t prev = 0;
    Font* prevFont = nullptr;
    std::size_t next = end;
    Line line{lineStart, end, 0};
    bool broke = false;
    for (std::size_t j = lineStart; j < end; ++j) {
      const char32_t c = t[j];
      Font* f = m.fontFor(c);
      const double adv = m.step(prev, prevFont, c, f);
      if (!isSpace(c) && wrap && j > lineStart && pen + adv > maxWidth + kEps) {
        if (breakAt > lineStart) {
          line = {lineStart, breakContentEnd, breakWidth};
          next = breakAt;
        } else {
          line = {lineStart, contentEnd, contentWidth};
          next = j;
        }
        broke = true;
        break;
      }
      pen += adv;
      if (isSpace(c)) {
        breakAt = j + 1;
        breakContentEnd = contentEnd;
        breakWidth = contentWidth;
      } else {
        contentEnd = j + 1;
        contentWidth = pen;
      }
      prev = c;
      prevFont = f;
    }
    if (!broke) {
      line = {lineStart, contentEnd, contentWidth};
      next = end;
    }
    out.push_back(line);
    i = next;
  } while (i < end);
}

}  // namespace

TextLayout layoutText(const std::u32string& text, const TextStyle& style, double boxWidth,
                      double boxHeight, HAlign hAlign, VAlign vAlign, AutoSize autoSize) {
  TextLayout out;
  layoutText(text, style, boxWidth, boxHeight, hAlign, vAlign, autoSize, out);
  return out;
}

void layoutText(const std::u32string& text, const TextStyle& style, double boxWidth,
                double boxHeight, HAlign hAlign, VAlign vAlign, AutoSize autoSize,
                TextLayout& out) {
  out.glyphs.clear();  // keeps its memory for the new glyphs
  const Measurer m(style);
  const bool wrap = autoSize == AutoSize::None || autoSize == AutoSize::Vertical;

  // Working copies kept from one layout to the next, so a text laid out again allocates
  // nothing once they have grown to it.
  thread_local std::u32string t;
  thread_local std::vector<Line> lines;
  t.clear();
  lines.clear();
  t.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r') {
      if (i + 1 < text.size() && text[i + 1] == U'\n') continue;
      t.push_back(U'\n');
    } else {
      t.push_back(text[i]);
    }
  }

  if (!t.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t nl = t.find(U'\n', start);
      const std::size_t end = nl == std::u32string::npos ? t.size() : nl;
      wrapParagraph(t, start, end, wrap, std::max(0.0, boxWidth), m, lines);
      if (nl == std::u32string::npos) break;
      start = nl + 1;
    }
  }

  Font* primary = style.font ? style.font : style.fallback;
  const LineMetrics lm = primary ? primary->lineMetrics(style.size, style.bold) : LineMetrics{};
  double textWidth = 0;
  for (const auto& l : lines) textWidth = std::max(textWidth, l.width);
  const double textHeight = static_cast<double>(lines.size()) * lm.lineHeight;

  out.width = autoSize == AutoSize::Horizontal || autoSize == AutoSize::Both
                  ? std::ceil(textWidth - kEps)
                  : boxWidth;
  out.height = autoSize == AutoSize::Vertical || autoSize == AutoSize::Both
                   ? std::ceil(textHeight - kEps)
                   : boxHeight;
  out.lines = static_cast<int>(lines.size());

  // Whole-pixel offsets keep glyphs sharp.
  double top = 0;
  if (vAlign == VAlign::Center)
    top = std::round((out.height - textHeight) / 2);
  else if (vAlign == VAlign::Bottom)
    top = std::round(out.height - textHeight);

  double minX = 0, maxX = 0;
  bool any = false;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    double x = 0;
    if (hAlign == HAlign::Center)
      x = std::round((out.width - l.width) / 2);
    else if (hAlign == HAlign::Right)
      x = std::round(out.width - l.width);
    if (!any) minX = x, maxX = x + l.width, any = true;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + l.width);
    const double baseline = top + static_cast<double>(li) * lm.lineHeight + lm.ascent;
    double pen = x;
    char32_t prev = 0;
    Font* prevFont = nullptr;
    for (std::size_t j = l.begin; j < l.end; ++j) {
      const char32_t c = t[j];
      Font* f = m.fontFor(c);
      const double adv = m.step(prev, prevFont, c, f);
      // Kerning moves this glyph; its own advance moves the next one.
      const double kern =
          (prev && prevFont == f && f) ? f->kerning(prev, c, style.size, style.bold) : 0.0;
      if (!isSpace(c) && f && f->hasGlyph(c)) out.glyphs.push_back({c, f, pen + kern, baseline});
      pen += adv;
      prev = c;
      prevFont = f;
    }
  }
  if (!any) {
    double x = 0;
    if (hAlign == HAlign::Center)
      x = std::round(out.width / 2);
    else if (hAlign == HAlign::Right)
      x = out.width;
    minX = maxX = x;
  }
  out.bounds = {minX, top, maxX - minX, textHeight};
}

}  // namespace eng
