target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/Window.cpp
  ${PAIRORA_LIST_DIR}/DialogParts.cpp
  ${PAIRORA_LIST_DIR}/NewConfirmWindow.cpp
  ${PAIRORA_LIST_DIR}/AlertWindow.cpp
  ${PAIRORA_LIST_DIR}/ErrorWindow.cpp
  ${PAIRORA_LIST_DIR}/ConfirmWindow.cpp
  ${PAIRORA_LIST_DIR}/ProgressWindow.cpp
  ${PAIRORA_LIST_DIR}/ShopWindow.cpp
  ${PAIRORA_LIST_DIR}/PauseWindow.cpp
  ${PAIRORA_LIST_DIR}/PanelHeader.cpp
  ${PAIRORA_LIST_DIR}/ToggleButton.cpp
  ${PAIRORA_LIST_DIR}/CostSymbol.cpp
  ${PAIRORA_LIST_DIR}/ResultWindow.cpp
  ${PAIRORA_LIST_DIR}/GameResultWindow.cpp
  ${PAIRORA_LIST_DIR}/BonusGameResultWindow.cpp
  ${PAIRORA_LIST_DIR}/LevelUpWindow.cpp)
