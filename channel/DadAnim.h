#pragma once
// The father's animation states in the main menu. Each value's name is a state
// of the father's animator, and each state plays a clip of the same name.

#include <cstdint>

#include "core/Enum.h"

namespace KIV {

KIV_ENUM(DadAnim, std::int32_t,
         Papa_1_animation_blink = 0,
         Papa_Idle_1 = 1,
         Papa_Idle_4eshet_Repu = 2,
         Papa_Idle_4xi = 3,
         Papa_Idle_Shok = 4,
         Papa_Idle_Smex = 5,
         Papa_Idle_Smex_mini = 6,
         Papa_Idle_bravo = 7,
         Papa_Idle_bravo_shpaga = 8,
         Papa_Idle_fokus = 9,
         Papa_Idle_fokus_Jangler_1 = 10,
         Papa_Idle_fokus_Jangler_2_cikl = 11,
         Papa_Idle_fokus_Jangler_fineesn = 12,
         Papa_Idle_fokus_mokus = 13,
         Papa_Idle_fokus_mokus_2 = 14,
         Papa_Idle_fokus_mokus_vstal = 15,
         Papa_Idle_fokus_pokus = 16,
         Papa_Idle_talk = 17,
         Papa_Idle_fokus_viktory = 18,
         Papa_Idle_fokus_viktory_2 = 19,
         Papa_Z_Idle_sidit = 20,
         Papa_Z_Idle_sidit_2 = 21,
         Papa_Z_Idle_sidit_3 = 22,
         Papa_Z_Idle_sidit_Talk = 23,
         Papa_jarit_Ii4ko = 24,
         Papa_jarit_Ii4ko_2 = 25,
         Papa_welk = 26,
         Papa_xolodilnik = 27,
         Papa_xolodilnik_2 = 28)

}  // namespace KIV
