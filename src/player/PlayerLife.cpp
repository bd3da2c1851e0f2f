#include "player/PlayerLife.h"

#include "platform/data/Fields.h"

void PlayerLife::Describe(Fields<PlayerLife>& f)
{
    (void)f;
}

void PlayerLife::Start() {}
