target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/CardSymbolPanel.cpp
  ${PAIRORA_LIST_DIR}/GamePausePanel.cpp)
