// The requests the game sends to the host side (ads, feedback, sharing, the
// promotion link), each one JSON text handed to JniUtil::callJni:
//
//     {"group":"GROUP", "func":"FUNC", "attr":{ATTR}}
//
// with one blank after each comma between the members. The texts are what a
// host matches on, so they stay byte for byte as they are. Operations the
// host has no counterpart for only log, or do nothing.
#pragma once

#include <string>

class CommonInterface {
public:
    // The request text for group, func and the inside of the attr object.
    static std::string requestText(const char* group, const char* func, const char* attr = "");
    // The share attr: "isHelp":false, or "isHelp":true, "levelTag":N with the current level.
    static std::string shareAttr(bool isHelp);

    static void adScreenShow();
    static void feedback();
    static void commentUs();
    static void goStartGameShowGameKey();
    static void weiboShare(bool isHelp);
    static void qzoneShare(bool isHelp);
    static void weixinfriendShare(bool isHelp);
    static void facebookShare(bool isHelp);

    // Log only.
    static void adVideo();
    static void newGameAddress();
    static void gameingShowGoodComment();
    static void showLOL();
    static void aboutUs();
    static void statisticalPassLevel();
    static void tencentweiboShare(bool isHelp);
    static void goMoreVresion(int index);

    // Nothing at all.
    static void showADBanner() {}
    static void removeADBanner() {}
    static void goMoreGameAddress() {}
    static void statisticalTips() {}
    static void statisticalSkip() {}
    static void douBanShare(bool) {}
    static void addCoinItemDW() {}
    static int chargingMethod() { return 0; }

    // A completed share pays 3 coins.
    static void successShare();

private:
    static void send(const char* group, const char* func, const std::string& attr = "");
};
