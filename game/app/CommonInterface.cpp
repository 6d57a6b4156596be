/*
 * Turns the game's requests into JSON text for JniUtil::callJni() and keeps operations without a
 * host counterpart as log lines. Each request picks a fixed group and func, the share requests add
 * shareAttr(), and send() builds the text and hands it over. No result is read back; the coins for
 * a share come through the separate call successShare().
 */
#include "game/app/CommonInterface.h"

#include "engine/platform/Log.h"
#include "game/app/JniUtil.h"
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"

#include <cstdio>

// Nothing is escaped, so attr must already be valid JSON members without the outer braces. A null
// argument counts as empty text. For example, "ad" and "openAdFullScreen" with no attr give
// {"group":"ad", "func":"openAdFullScreen", "attr":{}}.
std::string CommonInterface::requestText(const char* group, const char* func, const char* attr) {
    // {"group":"%s", "func":"%s", "attr":{%s}}
    std::string text = "{\"group\":\"";
    text += group ? group : "";
    text += "\", \"func\":\"";
    text += func ? func : "";
    text += "\", \"attr\":{";
    text += attr ? attr : "";
    text += "}}";
    return text;
}

std::string CommonInterface::shareAttr(bool isHelp) {
    if (!isHelp) return "\"isHelp\":false";
    // The fixed part takes 26 characters and a 32-bit tag at most 11, so 64 bytes leave room for
    // the terminator.
    char attr[64];
    std::snprintf(attr, sizeof attr, "%s%d", "\"isHelp\":true, \"levelTag\":",
                  LevelControler::shareControler()->getCurrentLevelTag());
    return attr;
}

void CommonInterface::send(const char* group, const char* func, const std::string& attr) {
    // The text is a temporary that dies at the end of this statement, so the pointer is good only
    // during the call.
    JniUtil::callJni(requestText(group, func, attr.c_str()).c_str());
}

void CommonInterface::adScreenShow() { send("ad", "openAdFullScreen"); }
void CommonInterface::feedback() { send("inside", "feedback"); }
void CommonInterface::commentUs() { send("link", "commentus"); }
void CommonInterface::goStartGameShowGameKey() { send("about", "showGameKeyText"); }
void CommonInterface::weiboShare(bool isHelp) { send("share", "sina_weibo", shareAttr(isHelp)); }
void CommonInterface::qzoneShare(bool isHelp) { send("share", "qzone", shareAttr(isHelp)); }
void CommonInterface::weixinfriendShare(bool isHelp) { send("share", "weixin_circle", shareAttr(isHelp)); }
void CommonInterface::facebookShare(bool isHelp) { send("share", "facebook", shareAttr(isHelp)); }

void CommonInterface::adVideo() { engine::log("CommonInterface::adVideo: no video ads on this host"); }
void CommonInterface::newGameAddress() { engine::log("CommonInterface::newGameAddress"); }
void CommonInterface::gameingShowGoodComment() { engine::log("CommonInterface::gameingShowGoodComment"); }
void CommonInterface::showLOL() { engine::log("CommonInterface::showLOL"); }
void CommonInterface::aboutUs() { engine::log("CommonInterface::aboutUs"); }
void CommonInterface::statisticalPassLevel() { engine::log("CommonInterface::statisticalPassLevel"); }

void CommonInterface::tencentweiboShare(bool isHelp) {
    engine::log("CommonInterface::tencentweiboShare(%s)", isHelp ? "true" : "false");
}

void CommonInterface::goMoreVresion(int index) {
    const GameConfig::MoreVersionList& games = GameConfig::shareConfig()->getMoreVersion();
    // The sign is tested before the cast to unsigned. With three records, 0 to 2 pass; an empty
    // list refuses any index.
    if (index < 0 || static_cast<std::size_t>(index) >= games.size()) {
        engine::log("CommonInterface::goMoreVresion: no other game %d (there are %zu)", index, games.size());
        return;
    }
    const GameConfig::MoreVersionRecord& game = games[static_cast<std::size_t>(index)];
    // find() lets a record without this key log as empty text.
    auto url = game.find("url");
    engine::log("CommonInterface::goMoreVresion: %s", url != game.end() ? url->second.c_str() : "");
}

void CommonInterface::successShare() { GameConfig::shareConfig()->addScore(3); }
