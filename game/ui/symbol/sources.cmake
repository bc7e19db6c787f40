target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/CardSymbol.cpp
  ${PAIRORA_LIST_DIR}/EquippedItemSymbol.cpp
  ${PAIRORA_LIST_DIR}/ItemSymbol.cpp
  ${PAIRORA_LIST_DIR}/KakaoMsgSymbol.cpp
  ${PAIRORA_LIST_DIR}/PlayerPropSymbol.cpp
  ${PAIRORA_LIST_DIR}/ProfileSymbol.cpp
  ${PAIRORA_LIST_DIR}/RankingSymbol.cpp)
