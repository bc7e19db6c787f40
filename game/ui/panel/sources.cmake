target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/CardSymbolPanel.cpp
  ${PAIRORA_LIST_DIR}/GamePausePanel.cpp
  ${PAIRORA_LIST_DIR}/HeartPanel.cpp
  ${PAIRORA_LIST_DIR}/MsgPanel.cpp
  ${PAIRORA_LIST_DIR}/PanelStack.cpp
  ${PAIRORA_LIST_DIR}/PreparePanel.cpp
  ${PAIRORA_LIST_DIR}/RankingPanel.cpp
  ${PAIRORA_LIST_DIR}/ReadyCharacterPanel.cpp)
