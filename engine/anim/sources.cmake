target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/Ease.cpp
  ${PAIRORA_LIST_DIR}/Tween.cpp)
