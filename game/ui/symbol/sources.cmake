target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/CardSymbol.cpp
  ${PAIRORA_LIST_DIR}/EquippedItemSymbol.cpp)
