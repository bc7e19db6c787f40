#include "game/ui/symbol/RankingSymbol.h"

#include "engine/display/Quad.h"
#include "game/conf/GameConfig.h"
#include "game/core/manager/Ticker.h"
#include "game/data/Character.h"
#include "game/data/GameInfo.h"
#include "game/helper/StringHelper.h"
#include "game/lang/Translations.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/symbol/ProfileSymbol.h"

namespace pairora {

namespace {

constexpr float PICTURE_X = 95, PICTURE_Y = 15, PICTURE_SIZE = 90, PROFILE_SIZE = 80;
constexpr float BUTTON_X = 530;

eng::TextFieldPtr text(float w, float h, const std::string& s, const std::string& font, float size,
                       std::uint32_t color, eng::HAlign align) {
  auto field = std::make_shared<eng::TextField>(w, h, s, font, size, color);
  field->setHAlign(align);
  field->setVAlign(eng::VAlign::Center);
  field->setTouchable(false);
  return field;
}

long long giftInterval() {
  const GameInfo* info = GameInfo::current();
  return info ? info->game_message_interval() : GameInfo::GAME_MESSAGE_INTERVAL;
}

// A touch that must not reach the list behind it (no drag, no row hooks).
void stopTouch(eng::TouchEvent& e) { e.stopImmediatePropagation(); }

}  // namespace

std::shared_ptr<RankingSymbol> RankingSymbol::make(const Context& context,
                                                   FacebookGameFriendPtr row, int rank) {
  return std::make_shared<RankingSymbol>(context, std::move(row), rank);
}

RankingSymbol::RankingSymbol(Context context, FacebookGameFriendPtr row, int rank)
    : ListSymbol(WIDTH, HEIGHT),
      context_(std::move(context)),
      friend_(std::move(row)),
      rank_(rank) {}

long long RankingSymbol::bestScore() const { return friend_ ? friend_->season_score() : 0; }

void RankingSymbol::addedToStage() {
  ListSymbol::addedToStage();
  build();
}

void RankingSymbol::build() {
  if (!friend_) return;
  AssetHelper* assets = context_.assets;
  const bool own = friend_->user_id() == context_.ownUserId;
  const eng::TexturePtr& face =
      own ? context_.ownFace : (rank_ % 2 == 1 ? context_.oddFace : context_.evenFace);
  eng::DisplayObjectPtr back;
  if (face)
    back = addChild(std::make_shared<eng::Image>(face));
  else
    back =
        addChild(std::make_shared<eng::Quad>(WIDTH, HEIGHT, RankingRules::background(rank_, own)));
  back->setName("rowBackground");

  const std::string medal = RankingRules::rankPicture(rank_);
  if (eng::TexturePtr picture = !medal.empty() && assets ? assets->getTexture(medal) : nullptr) {
    auto image = addChild(std::make_shared<eng::Image>(picture));
    image->alignPivot();
    image->setPosition(45, HEIGHT / 2.0f);
    image->setTouchable(false);
  } else if (rank_ > 0) {  // a friend who does not play has no rank
    auto number = addChild(
        text(80, HEIGHT, std::to_string(rank_), "stroke", 48, 0xFFFFFF, eng::HAlign::Center));
    number->setName("rankText");
    number->setX(5);
  }

  eng::DisplayObjectPtr frame;
  if (context_.frameFace)
    frame = addChild(std::make_shared<eng::Image>(context_.frameFace));
  else
    frame = addChild(std::make_shared<eng::Quad>(PICTURE_SIZE, PICTURE_SIZE, 0xFFFFFF));
  frame->setPosition(PICTURE_X, PICTURE_Y);
  profile_ = addChild(std::make_shared<ProfileSymbol>(
      int(PROFILE_SIZE), int(PROFILE_SIZE), friend_->profile_image_url(), context_.pictures));
  profile_->setPosition(PICTURE_X + (PICTURE_SIZE - PROFILE_SIZE) / 2,
                        PICTURE_Y + (PICTURE_SIZE - PROFILE_SIZE) / 2);
  // The character a friend plays with; a friend who does not play has none.
  if (const Character* character =
          friend_->installed() ? Character::find(friend_->characterID()) : nullptr) {
    if (eng::TexturePtr icon =
            context_.itemAssets ? context_.itemAssets->getTexture(character->assetPrefix() + "Icon")
                                : nullptr) {
      auto image = addChild(std::make_shared<eng::Image>(icon));
      image->setName("characterIcon");
      image->alignPivot();
      image->setScale(0.5f);
      image->setPosition(PICTURE_X + PICTURE_SIZE - 8, PICTURE_Y + PICTURE_SIZE - 8);
      image->setTouchable(false);
    }
  }
  nameText_ =
      addChild(text(300, 36, friend_->showingName(), "kor", 24, 0x444444, eng::HAlign::Left));
  nameText_->setPosition(210, 14);
  scoreText_ =
      addChild(text(300, 44,
                    friend_->installed() ? StringHelper::getDigitString(friend_->season_score(), 3)
                                         : std::string(),
                    "stroke", 30, 0xFFFFFF, eng::HAlign::Left));
  scoreText_->setPosition(210, 58);

  if (assets) {
    enabledFace_ = assets->getTexture("sendHeartEnabled");
    laterFace_ = assets->getTexture("sendHeartLater");
  }
  gift_ = RankingRules::gift(*friend_, context_.ownUserId, Ticker::current().currentTime(),
                             giftInterval());
  if (gift_ == RankingRules::Gift::Invite) {
    inviteButton_ = addChild(std::make_shared<eng::Button>(
        assets ? assets->getTexture("inviteFriendBtn") : nullptr, assets ? "" : tr("INVITE")));
    inviteButton_->setName("inviteFriendButton");
    inviteButton_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
    inviteButton_->setPivot(inviteButton_->faceWidth() / 2, inviteButton_->faceHeight() / 2);
    inviteButton_->setPosition(BUTTON_X, HEIGHT / 2.0f);
    EventManager::current().addTouchEvent_3(
        whileOnStage(), *inviteButton_,
        [this](eng::Event&) {
          if (context_.invite) context_.invite(*this);
        },
        context_.click, stopTouch, stopTouch);
  } else if (gift_ == RankingRules::Gift::Blocked) {
    blockedImage_ = addChild(
        std::make_shared<eng::Image>(assets ? assets->getTexture("sendHeartDisabled") : nullptr));
    blockedImage_->setName("sendHeartDisabled");
    blockedImage_->alignPivot();
    blockedImage_->setPosition(BUTTON_X, HEIGHT / 2.0f);
  } else if (gift_ != RankingRules::Gift::None) {
    sendButton_ = addChild(std::make_shared<eng::Button>(enabledFace_));
    sendButton_->setName("sendHeartButton");
    sendButton_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
    sendButton_->setAlphaWhenDisabled(1);  // the waiting face says it already
    sendButton_->setPivot(sendButton_->faceWidth() / 2, sendButton_->faceHeight() / 2);
    sendButton_->setPosition(BUTTON_X, HEIGHT / 2.0f);
    waitText_ = addChild(text(120, 33, "", "stroke", 18, 0xFFFFFF, eng::HAlign::Center));
    waitText_->setPosition(BUTTON_X - 60, HEIGHT / 2.0f - 16.5f);
    EventManager::current().addTouchEvent_3(
        whileOnStage(), *sendButton_,
        [this](eng::Event&) {
          if (gift_ == RankingRules::Gift::Enabled && context_.sendHeart) context_.sendHeart(*this);
        },
        context_.click, stopTouch, stopTouch);
  }
  ticking_ = Ticker::current().add(this);
}

void RankingSymbol::tick() {
  if (!friend_ || !stage()) return;
  // A row out of view (hidden by its list) is brought up to date when it comes into view.
  if (!visible() && gift_ != RankingRules::Gift::Blocked) {
    stale_ = true;
    return;
  }
  stale_ = false;
  const long long now = Ticker::current().currentTime();
  const auto before = gift_;
  gift_ = RankingRules::gift(*friend_, context_.ownUserId, now, giftInterval());
  if (gift_ == RankingRules::Gift::Invite) return;
  if (before == RankingRules::Gift::Blocked || gift_ == RankingRules::Gift::Blocked) {
    if (before != gift_) rebuild();
    return;
  }
  if (sendButton_) {
    const bool enabled = gift_ == RankingRules::Gift::Enabled;
    sendButton_->setEnabled(enabled);
    sendButton_->setUpState(enabled ? enabledFace_ : laterFace_);
  }
  if (waitText_) waitText_->setText(RankingRules::waitText(*friend_, now, giftInterval()));
}

void RankingSymbol::load() {
  if (stale_) tick();
  if (profile_) profile_->load();
}

void RankingSymbol::rebuild() {
  whileOnStage().clear();
  clearParts();
  removeChildren(0, -1, true);
  build();
}

void RankingSymbol::removedFromStage() {
  clearParts();
  ListSymbol::removedFromStage();
}

void RankingSymbol::clearParts() {
  ticking_.reset();
  sendButton_.reset();
  inviteButton_.reset();
  blockedImage_.reset();
  waitText_.reset();
  scoreText_.reset();
  nameText_.reset();
  profile_.reset();
  enabledFace_.reset();
  laterFace_.reset();
}

}  // namespace pairora
