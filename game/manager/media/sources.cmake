target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/GameAssetManager.cpp
  ${PAIRORA_LIST_DIR}/SoundManager.cpp
  ${PAIRORA_LIST_DIR}/SystemFonts.cpp)
