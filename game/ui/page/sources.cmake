target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/BonusGamePage.cpp
  ${PAIRORA_LIST_DIR}/FeverScene.cpp
  ${PAIRORA_LIST_DIR}/GainEffects.cpp
  ${PAIRORA_LIST_DIR}/GamePage.cpp
  ${PAIRORA_LIST_DIR}/InterimEntry.cpp
  ${PAIRORA_LIST_DIR}/ReadyPage.cpp
  ${PAIRORA_LIST_DIR}/TitlePage.cpp)
