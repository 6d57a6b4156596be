/*
 * Turns the offer wall's running total into a payment of the unpaid difference, then records the
 * total as paid. The single instance is created on first use and holds no amounts itself; they sit
 * in GameConfig.
 */
#include "game/app/DMScoreManager.h"

#include "engine/platform/Log.h"
#include "game/core/GameConfig.h"

#include <cstdint>

namespace {
DMScoreManager* g_manager = nullptr;
}

DMScoreManager* DMScoreManager::shareDMScoreManager() {
    if (!g_manager) g_manager = new DMScoreManager();
    return g_manager;
}

void DMScoreManager::purge() {
    if (!g_manager) return;
    DMScoreManager* manager = g_manager;
    // The global is cleared before release(), so a later shareDMScoreManager() builds a new
    // instance.
    g_manager = nullptr;
    manager->release();
}

int DMScoreManager::updata(int total) {
    GameConfig* config = GameConfig::shareConfig();
    int paid = config->getDMScore();
    // Widened before subtracting, so the difference cannot overflow. Total 120 with 100 paid gives
    // 20; total 100 with 120 paid gives −20 and pays nothing.
    std::int64_t due = static_cast<std::int64_t>(total) - paid;
    if (due < 1) return 0;
    // A payout the balance cannot hold changes nothing, the recorded total
    // included, so those coins are still due at the next report.
    if (due > INT32_MAX || config->getScore() + due > INT32_MAX) {
        engine::log("DMScoreManager: offer-wall total %d against %d paid does not fit a balance of %d; kept for later",
                    total, paid, config->getScore());
        return 0;
    }
    if (config->getIsOpenInAdClose()) config->setIsClosedAD(true);
    config->addScore(static_cast<int>(due));
    engine::log("DMScoreManager: the offer wall pays %d coins", static_cast<int>(due));
    config->setDMScore(total);
    return static_cast<int>(due);
}
