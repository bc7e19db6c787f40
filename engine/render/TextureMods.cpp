#include "engine/render/TextureMods.h"

#include <SDL.h>

namespace eng {

void TextureMods::apply(SDL_Texture* texture, std::uint8_t nr, std::uint8_t ng, std::uint8_t nb,
                        std::uint8_t na, bool nblend, int scaleMode) {
  if (!texture) return;
  if (nr != r || ng != g || nb != b) {
    SDL_SetTextureColorMod(texture, nr, ng, nb);
    r = nr, g = ng, b = nb;
  }
  if (na != a) {
    SDL_SetTextureAlphaMod(texture, na);
    a = na;
  }
  const int mode = nblend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (mode != blend) {
    SDL_SetTextureBlendMode(texture, SDL_BlendMode(mode));
    blend = mode;
  }
  if (scaleMode >= 0 && scaleMode != scale) {
    SDL_SetTextureScaleMode(texture, SDL_ScaleMode(scaleMode));
    scale = scaleMode;
  }
}

}  // namespace eng
