target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/DrawnGage.cpp
  ${PAIRORA_LIST_DIR}/ScoreGage.cpp
  ${PAIRORA_LIST_DIR}/GameCoinGage.cpp
  ${PAIRORA_LIST_DIR}/TimeGage.cpp
  ${PAIRORA_LIST_DIR}/NewFeverGage.cpp
  ${PAIRORA_LIST_DIR}/MaxComboGage.cpp
  ${PAIRORA_LIST_DIR}/CharacterLvGage.cpp
  ${PAIRORA_LIST_DIR}/ReadyCountGage.cpp
  ${PAIRORA_LIST_DIR}/ReadyXpGage.cpp)
