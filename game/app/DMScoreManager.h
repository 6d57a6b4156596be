// The offer wall's payout: the host reports the running total of coins the
// wall has credited, and only the part not paid yet is added to the balance.
// The total already paid lives in the store, so a total reported twice, or
// again after a restart, pays once.
#pragma once

#include "engine/base/Ref.h"

class DMScoreManager : public engine::Ref {
public:
    static DMScoreManager* shareDMScoreManager();
    // Drops the instance (relaunches, tests).
    static void purge();

    // Pays total − (total already paid) when that is at least 1; returns the coins paid.
    int updata(int total);

private:
    DMScoreManager() = default;
};
