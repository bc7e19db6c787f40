#include "game/ui/window/CharacterSymbol.h"

#include "engine/display/Juggler.h"
#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/lang/Translations.h"
#include "game/log/FacebookMe.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

namespace {

constexpr int CORNER = 40;
constexpr int OUTLINE = 4;
constexpr std::uint32_t OUTLINE_COLOR = 0xCCCCCC;
constexpr std::uint32_t PLATE_COLOR = 0xECECEC;
constexpr std::uint32_t TEXT_COLOR = 0x333333;
constexpr std::uint32_t LOCK_COLOR = 0xFF3300;
constexpr int MARGIN = 20;
constexpr int PLATE_HEIGHT = 60;
constexpr float DETAIL_BELOW_MIDDLE = 60;
constexpr float EFFECTS_BELOW_DETAIL = 52;
constexpr float EFFECTS_HEIGHT = 56;
constexpr std::uint32_t EFFECT_COLOR = 0x1A73C8;

eng::TextFieldPtr text(float w, float h, const std::string& content, float size,
                       std::uint32_t color) {
  auto field = std::make_shared<eng::TextField>(w, h, content, "num_2", size, color, true);
  field->setTouchable(false);
  return field;
}

}  // namespace

std::shared_ptr<CharacterSymbol> CharacterSymbol::make(int w, int h, Context context,
                                                       const Character& character) {
  return std::make_shared<CharacterSymbol>(w, h, std::move(context), character);
}

CharacterSymbol::CharacterSymbol(int w, int h, Context context, const Character& character)
    : ListSymbol(w, h), context_(std::move(context)), character_(&character) {
  setName("CharacterSymbol" + std::to_string(character.id));
}

CharacterSymbol::~CharacterSymbol() {
  for (const eng::TexturePtr& texture : ownTextures_) texture->dispose();
}

void CharacterSymbol::setCharacter(const Character& character) {
  character_ = &character;
  if (stage() != nullptr) refresh();
}

CharacterSymbol::Status CharacterSymbol::status() const {
  const std::shared_ptr<FacebookMe> me = context_.player ? context_.player() : nullptr;
  if (me) return PlayerEconomy::characterStatus(*me, *character_);
  return character_->id == GameConfig::DEFAULT_CHARACTER_ID ? Status::Selected : Status::Locked;
}

void CharacterSymbol::addedToStage() {
  ListSymbol::addedToStage();
  const auto w = float(declaredWidth());
  const auto h = float(declaredHeight());
  auto back = ownTextures_.emplace_back(DisplayObjectHelper::makeRoundRectTexture(
      declaredWidth(), declaredHeight(), 0xFFFFFF, 1, CORNER, OUTLINE_COLOR, OUTLINE));
  addChild(std::make_shared<eng::Image>(back));
  auto plateTexture = ownTextures_.emplace_back(DisplayObjectHelper::makeRoundRectTexture(
      declaredWidth() - 2 * MARGIN, PLATE_HEIGHT, PLATE_COLOR, 1, 20));
  auto plate = addChild(std::make_shared<eng::Image>(plateTexture));
  plate->setPosition(MARGIN, MARGIN);
  plate->setTouchable(false);

  auto name = addChild(text(w, 40, tr(character_->name), 36, TEXT_COLOR));
  name->setName("name");
  name->setY(30);
  auto detail = addChild(text(w - 2 * MARGIN, 90, tr(character_->detail()), 21, TEXT_COLOR));
  detail->setName("detail");
  detail->setHAlign(eng::HAlign::Left);
  detail->setVAlign(eng::VAlign::Top);
  // Under the animation, which stands on the card's middle: 340 on a card of 560 (a 16:9
  // screen), lower on the taller cards of squarer screens.
  detail->setPosition(MARGIN, h / 2 + DETAIL_BELOW_MIDDLE);
  // What the character gives at its level, below the description (refresh() writes it).
  effects_ = addChild(text(w - 2 * MARGIN, EFFECTS_HEIGHT, "", 22, EFFECT_COLOR));
  effects_->setName("effects");
  effects_->setHAlign(eng::HAlign::Left);
  effects_->setVAlign(eng::VAlign::Top);
  effects_->setPosition(MARGIN, h / 2 + DETAIL_BELOW_MIDDLE + EFFECTS_BELOW_DETAIL);

  AssetHelper* atlas = context_.atlas;
  selectBtn_ = makeBottomButton(
      atlas ? atlas->getTexture("characterSymbolSelectBtn_new.png") : nullptr, "selectBtn");
  eng::TexturePtr buyFace =
      atlas ? DisplayObjectHelper::makeCostBtnTexture(*atlas, "buyBtn_new.png",
                                                      character_->unlockCost(), context_.itemAtlas)
            : nullptr;
  if (buyFace) ownTextures_.push_back(buyFace);
  buyBtn_ = makeBottomButton(buyFace, "buyBtn");
  if (eng::TexturePtr mark =
          atlas ? atlas->getTexture("characterSymbolSelected_new.png") : nullptr) {
    selectedMark_ = addChild(std::make_shared<eng::Image>(mark));
    selectedMark_->setName("selectedMark");
    selectedMark_->alignPivot();
    selectedMark_->setPosition(w / 2, h - mark->height() / 2 - MARGIN);
    selectedMark_->setTouchable(false);
  }
  if (eng::TexturePtr lock = atlas ? atlas->getTexture("characterSymbolLockImg") : nullptr) {
    lockImage_ = addChild(std::make_shared<eng::Image>(lock));
    lockImage_->setName("lockImage");
    lockImage_->setScale(1.5f);
    lockImage_->setPosition(25, h - 60);
    lockImage_->setTouchable(false);
  }
  lockText_ = addChild(text(200, 30, character_->lockStr(), 30, LOCK_COLOR));
  lockText_->setName("lockText");
  lockText_->setHAlign(eng::HAlign::Left);
  lockText_->setVAlign(eng::VAlign::Top);
  lockText_->setAutoSize(eng::AutoSize::Vertical);
  lockText_->setPosition(75, h - 60);

  wireButton(*selectBtn_, context_.select);
  wireButton(*buyBtn_, context_.buy);
  refresh();
}

eng::ButtonPtr CharacterSymbol::makeBottomButton(eng::TexturePtr face, const std::string& name) {
  if (!face) {
    // Without its picture the card can still be answered.
    face = ownTextures_.emplace_back(
        DisplayObjectHelper::makeRoundRectTexture(220, 76, 0x4488DD, 1, 40));
  }
  auto button = addChild(std::make_shared<eng::Button>(face));
  button->setName(name);
  button->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  button->alignPivot();
  button->setPosition(float(declaredWidth()) / 2,
                      float(declaredHeight()) - face->height() / 2 - MARGIN);
  return button;
}

void CharacterSymbol::wireButton(eng::Button& button,
                                 std::function<void(CharacterSymbol&)> action) {
  // A touch on a button goes no further: no drag of the list, no tap of the card.
  auto stop = [](eng::TouchEvent& e) { e.stopImmediatePropagation(); };
  EventManager::current().addTouchEvent_3(
      whileOnStage(), button,
      [this, action = std::move(action)](eng::Event&) {
        const auto keep = ptr();
        if (action) action(*this);
      },
      [this, stop](eng::TouchEvent& e) {
        if (context_.press) context_.press(e);
        stop(e);
      },
      stop, stop);
}

int CharacterSymbol::level() const {
  const std::shared_ptr<FacebookMe> me = context_.player ? context_.player() : nullptr;
  const CharacterLogPtr log = me ? me->characterLogIndex().findByKey(character_->id) : nullptr;
  return log ? log->lv() : 1;
}

void CharacterSymbol::refresh() {
  if (stage() == nullptr) return;
  buildAnimation();
  if (effects_) {
    // At the level the player has it, or the first for a character not yet owned.
    std::string lines;
    for (std::size_t i = 0; i < character_->effectNames().size(); ++i)
      lines += (i ? "\n" : "") + character_->effectLine(i, level());
    effects_->setText(lines);
  }
  for (const eng::DisplayObjectPtr& control :
       {eng::DisplayObjectPtr(selectBtn_), eng::DisplayObjectPtr(buyBtn_),
        eng::DisplayObjectPtr(selectedMark_), eng::DisplayObjectPtr(lockImage_),
        eng::DisplayObjectPtr(lockText_)})
    if (control) control->setVisible(false);
  if (levelBadge_) {
    removeChild(levelBadge_, true);
    levelBadge_.reset();
  }
  switch (status()) {
    case Status::Selected:
      if (selectedMark_) selectedMark_->setVisible(true);
      break;
    case Status::Owned: {
      selectBtn_->setVisible(true);
      buildLevelBadge(level());
      break;
    }
    case Status::Buyable:
      buyBtn_->setVisible(true);
      break;
    case Status::Locked:
      if (lockImage_) lockImage_->setVisible(true);
      lockText_->setVisible(true);
      break;
  }
}

void CharacterSymbol::buildAnimation() {
  stopOncePlay();
  if (animation_) {
    if (context_.clock) context_.clock->remove(animation_.get());
    removeChild(animation_, true);
    animation_.reset();
  }
  if (!context_.atlas) return;
  std::vector<eng::TexturePtr> frames =
      context_.atlas->getTextures(character_->assetPrefix() + "_2");
  if (frames.empty()) return;
  const float frameWidth = frames.front()->width();
  const float frameHeight = frames.front()->height();
  animation_ = std::make_shared<eng::MovieClip>(std::move(frames), FPS);
  animation_->setName("animation");
  animation_->setTouchable(false);
  animation_->setScale(ANIMATION_SCALE);
  // Its bottom centre stands on the card's middle.
  animation_->setPivot(frameWidth / 2, frameHeight);
  animation_->setPosition(float(declaredWidth()) / 2, float(declaredHeight()) / 2);
  // Above the back and the name plate, below the texts and controls.
  addChildAt(animation_, 2);
  if (isSelected()) {
    if (context_.clock) context_.clock->add(animation_);
  } else {
    animation_->stop();
  }
}

void CharacterSymbol::buildLevelBadge(int lv) {
  eng::TexturePtr face =
      context_.atlas ? context_.atlas->getTexture("characterSymbolXp_new") : nullptr;
  auto badge = std::make_shared<eng::Sprite>();
  badge->setName("levelBadge");
  badge->setTouchable(false);
  if (face) {
    auto image = badge->addChild(std::make_shared<eng::Image>(face));
    image->alignPivot();
  }
  const float size = face ? face->width() : 80;
  auto level = badge->addChild(text(size, size, std::to_string(lv), 30, 0x000000));
  level->setName("level");
  level->setPosition(-size / 2, -size / 2);
  badge->setPosition(60, 120);
  levelBadge_ = addChild(badge);
}

void CharacterSymbol::showTouchEnded() {
  if (context_.scrolled && context_.scrolled()) return;
  SoundManager::current().playEffect(character_->selectSound());
  if (!isSelected()) showTouched();
}

void CharacterSymbol::showTouched() {
  if (!animation_ || isSelected() || !context_.clock) return;
  stopOncePlay();
  animation_->setLoop(false);
  animation_->stop();
  animation_->play();
  context_.clock->add(animation_);
  // Taken off the clock once through its frames, and standing on the first again.
  onceDone_ = animation_->connect(eng::Event::COMPLETE, [this](eng::Event&) {
    if (context_.clock) context_.clock->remove(animation_.get());
    animation_->stop();
    onceDone_.reset();
  });
}

void CharacterSymbol::stopOncePlay() { onceDone_.reset(); }

void CharacterSymbol::removedFromStage() {
  stopOncePlay();
  if (animation_ && context_.clock) context_.clock->remove(animation_.get());
  animation_.reset();
  selectBtn_.reset();
  buyBtn_.reset();
  selectedMark_.reset();
  lockImage_.reset();
  lockText_.reset();
  effects_.reset();
  levelBadge_.reset();
  ListSymbol::removedFromStage();
  for (const eng::TexturePtr& texture : ownTextures_) texture->dispose();
  ownTextures_.clear();
}

}  // namespace pairora
