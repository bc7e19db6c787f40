target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/Viewport.cpp
  ${PAIRORA_LIST_DIR}/Panel.cpp
  ${PAIRORA_LIST_DIR}/StageSprite.cpp
  ${PAIRORA_LIST_DIR}/Container.cpp
  ${PAIRORA_LIST_DIR}/CanvasFit.cpp
  ${PAIRORA_LIST_DIR}/ListSymbol.cpp
  ${PAIRORA_LIST_DIR}/ListSymbolContainer.cpp
  ${PAIRORA_LIST_DIR}/Scroller.cpp
  ${PAIRORA_LIST_DIR}/Gage.cpp
  ${PAIRORA_LIST_DIR}/EventManager.cpp
  ${PAIRORA_LIST_DIR}/LoaderPanel.cpp
  ${PAIRORA_LIST_DIR}/Page.cpp)
