target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/SoundLibrary.cpp
  ${PAIRORA_LIST_DIR}/Mixer.cpp
  ${PAIRORA_LIST_DIR}/Sound.cpp)
