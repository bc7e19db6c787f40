#pragma once
// Someone who holds draws back until the end of a frame (the painter on SDL's software
// renderer, Painter.h). A texture that a held-back draw uses is marked with its holder
// (TextureData::markWaiting); before the texture's pixels or GPU copy change, or the texture
// goes, it asks the holder to carry its draws out, so that each shows the picture as it was
// when it was drawn. The holder unmarks its textures when it has carried its draws out.
namespace eng {

class WaitingDraws {
 public:
  virtual void flushWaiting() = 0;

 protected:
  WaitingDraws() = default;
  WaitingDraws(const WaitingDraws&) = default;
  WaitingDraws& operator=(const WaitingDraws&) = default;
  ~WaitingDraws() = default;  // never owned through a WaitingDraws
};

}  // namespace eng
