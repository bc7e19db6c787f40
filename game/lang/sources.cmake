target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/Translations.cpp
  ${PAIRORA_LIST_DIR}/LanguageChoice.cpp)
