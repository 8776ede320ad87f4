// The font library (SDL2_ttf, with FreeType, HarfBuzz and the image and compression libraries
// they bring: seven in all), opened when texts are first drawn rather than with the game. A
// window starts opening it on a worker once its GL context is made, so that the first frame's
// texts find it open.
#pragma once
#include <SDL2/SDL_ttf.h>

#include <string>

struct FontLibrary {
  decltype(&TTF_Init) init = nullptr;
  decltype(&TTF_WasInit) wasInit = nullptr;
  decltype(&TTF_OpenFont) openFont = nullptr;
  decltype(&TTF_CloseFont) closeFont = nullptr;
  decltype(&TTF_SetFontSize) setFontSize = nullptr;
  decltype(&TTF_SetFontWrappedAlign) setWrappedAlign = nullptr;
  decltype(&TTF_RenderUTF8_Blended_Wrapped) renderWrapped = nullptr;

  // The library, opened now or waited for if `openInBackground` is opening it; null when it
  // cannot be, with why in `error`.
  static const FontLibrary* get(std::string* error = nullptr);
  // Starts opening the library on a worker.
  static void openInBackground();
  // The file it is opened from, "libSDL2_ttf-2.0.so.0" unless set (tests). The next `get` opens
  // the new file; what was looked up from the old one stays valid.
  static void setFile(const std::string& file);
};
