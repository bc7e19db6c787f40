target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/Utf8.cpp
  ${PAIRORA_LIST_DIR}/Canvas.cpp
  ${PAIRORA_LIST_DIR}/BitmapFont.cpp
  ${PAIRORA_LIST_DIR}/TrueTypeFace.cpp
  ${PAIRORA_LIST_DIR}/FontRegistry.cpp
  ${PAIRORA_LIST_DIR}/TextLayout.cpp
  ${PAIRORA_LIST_DIR}/TextRaster.cpp
  ${PAIRORA_LIST_DIR}/TextField.cpp
  ${PAIRORA_LIST_DIR}/MessageCatalog.cpp)
