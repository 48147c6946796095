/*
 * Defines the PName enum and a table of its names from one macro list, so a phrase added to the
 * list appears in both without further edits. KIV_PNAME_TABLE calls the macro it is given once per
 * phrase; one helper turns each row into an enumerator, the other into a piece of text for
 * EnumTable. The helpers are undefined right after use, while the list stays defined so that other
 * code can expand it with a macro of its own. Neither helper here uses the clip arguments.
 */
#pragma once
// The voice phrases and their clips, written once: the enum, its names and the phrase table all come
// from this list. X(value, name, clip...) — one clip, or the variants of which one is drawn at random.

#include <cstdint>

#include "core/Enum.h"

// The values run from 0 to 200 in order. They are written out, so moving a row does not renumber
// the others, while changing a value alters what a stored number means. A clip does not identify a
// phrase: wp-4 belongs to 56 and 111, wp-41 to 57 and 148. Each row but the last ends in a
// backslash, so a row added at the end needs one on the row before it. A line comment inside the
// list would swallow the rows after it, because lines are joined before comments are removed.
#define KIV_PNAME_TABLE(X) \
    X(0, YouTubeStar, "bwp-1") \
    X(1, RazididStupidVideo, "bwp-2") \
    X(2, ICanDoThisToo, "bwp-3") \
    X(3, INeedYourCamera, "bwp-4") \
    X(4, WhatWillYouShoot, "dw-1") \
    X(5, HaveNotFiguredOut, "bwp-5") \
    X(6, ToMakeVideoPopular, "dw-2") \
    X(7, InventedRecentlyMyGrandmother, "bwp-6") \
    X(8, ButIDontKnowHowToCook, "dw-3") \
    X(9, AndThisIsGoodYouSaid, "bwp-7") \
    X(10, ChooseAReciepeToPrepare, "bwp-8") \
    X(11, ThisIsRecipe, "bwp-16") \
    X(12, WumpiOmelette, "bwp-17") \
    X(13, WumpiCookies, "bwp-18") \
    X(14, WumpiEclairs, "bwp-19") \
    X(15, WumpiJam, "bwp-20") \
    X(16, WumpiCupcakes, "bwp-21") \
    X(17, WumpiCake, "bwp-22") \
    X(18, WumpiPancakes, "bwp-23") \
    X(19, WumpiSmoothies, "bwp-24") \
    X(20, WillWeCookThisRecipe, "bwp-9") \
    X(21, HelloDearAudience, "dw-4") \
    X(22, TodayWeWillPrepare, "dw-5") \
    X(23, DadOmelette, "dw-6") \
    X(24, DadCookies, "dw-7") \
    X(25, DadEclairs, "dw-8") \
    X(26, DadJam, "dw-9") \
    X(27, DadCupcakes, "dw-10") \
    X(28, DadCake, "dw-11") \
    X(29, DadPancakes, "dw-12") \
    X(30, DadSmoothies, "dw-13") \
    X(31, Yep, "dw-15") \
    X(32, Yeah, "dw-16") \
    X(33, TuneSong, "dw-14") \
    X(34, DontSleep, "bwp-10") \
    X(35, PressOnDad, "bwp-11") \
    X(36, Ahoy, "dw-17") \
    X(37, Yeeeah, "dw-18") \
    X(38, FinitaLaComedia, "dw-19") \
    X(39, Tadam, "dw-20") \
    X(40, OhYes, "dw-21") \
    X(41, AllLikesAreOurs, "bwp-12") \
    X(42, OurVideoIsWonderful, "bwp-13") \
    X(43, VideoForMillionLikes, "bwp-14") \
    X(44, LetsSeeIt, "bwp-15") \
    X(45, RecordLikes, "bwp-25", "bwp-26", "bwp-27") \
    X(46, RecordViews, "bwp-31", "bwp-32", "bwp-33") \
    X(47, RecordSubscribers, "bwp-28", "bwp-29", "bwp-30") \
    X(48, DoYouWantToLeave, "bwp-34", "bwp-35", "bwp-36") \
    X(49, SecretDishIsEggs, "wp-65") \
    X(50, PourSomeOil, "wp-66") \
    X(51, CrackTheEgg, "wp-67") \
    X(52, PinchOfSalt, "wp-68") \
    X(53, DoneTakeIt, "wp-69") \
    X(54, SomeKetchupAndReady, "wp-70") \
    X(55, BonAppetite, "wp-71") \
    X(56, AddSomeSugar1, "wp-4") \
    X(57, AddSomeSugar2, "wp-41") \
    X(58, LetsMakeIcecream, "wp-108") \
    X(59, PutKiwi, "wp-109") \
    X(60, ItsNotKiwi, "wp-110") \
    X(61, BlendFruits, "wp-111") \
    X(62, ReadyPourIT, "wp-112") \
    X(63, PutStrawberry, "wp-113") \
    X(64, ItsNotStrawberry, "wp-114") \
    X(65, PutBanana, "wp-115") \
    X(66, AlmostReady, "wp-116") \
    X(67, StirringRods, "wp-117") \
    X(68, Straws, "wp-118") \
    X(69, GreatSmoothieReady, "wp-119") \
    X(70, WeNeedGlasses, "wp-120") \
    X(71, OpenFridge, "wp-121") \
    X(72, SetTimer, "wp-122") \
    X(73, TimeIsUp, "wp-123") \
    X(74, WeveDoneYummy, "wp-124") \
    X(75, JiHasPluckedALotOfFruits, "wp-125") \
    X(76, WeNeedToSortTheFruit, "wp-126") \
    X(77, PourSomeFruitsIntoThePlate, "wp-127") \
    X(78, LetsDevideEatableAndUneatable, "wp-128") \
    X(79, ChooseAllTheEatable, "wp-129") \
    X(80, GreatJam, "wp-130", "wp-131", "wp-132") \
    X(81, WeDontNeedItJam, "wp-133", "wp-134", "wp-135", "wp-136") \
    X(82, ItsTooEarlyToThrowOut, "wp-138") \
    X(83, LookASpiderDriveItAway, "wp-137") \
    X(84, WeHavePluckedAllFruitsAndBerries, "wp-139") \
    X(85, GoodButTheJarIsStillNotFullWithFruits, "wp-140") \
    X(86, DoneEnough, "wp-141") \
    X(87, BeforeCookingWeNeed, "wp-142") \
    X(88, PutEverythingIntoTheStrainer, "wp-143") \
    X(89, RunTheTap, "wp-144") \
    X(90, ShakeTheStrainerToWash, "wp-145") \
    X(91, EnoughTurnOffTheTap, "wp-146") \
    X(92, PourAllTheFruitsAndBerries, "wp-147") \
    X(93, AddSomeSugarInto, "wp-148") \
    X(94, More, "wp-149") \
    X(95, LetsPour2GlassesOfWaterIntoTheSaucepan, "wp-150") \
    X(96, PourWaterIntoTheSaucepan, "wp-151") \
    X(97, ThereIsTooMuchWaterInThePitcher, "wp-152") \
    X(98, ReadyForCooking, "wp-153") \
    X(99, MixItUpWithASpoon, "wp-154") \
    X(100, WeHaveCookedTheJamFor2HoursAlready, "wp-155") \
    X(101, WeNeedToFillJarsWithJam, "wp-156") \
    X(102, FillOneMoreJar, "wp-157") \
    X(103, DoneWithJarsAlmoustReady, "wp-158") \
    X(104, WeNeedToCloseTheLids, "wp-159") \
    X(105, JarsWithJamWillBeHidden, "wp-160") \
    X(106, ButWeWillEatOneJarNow, "wp-161") \
    X(107, ButItCouldBeYoucky, "wp-162") \
    X(108, YummyJamWeHaveDoneIt, "wp-163") \
    X(109, SomeFlour, "wp-2") \
    X(110, PinchOfSaltPancakes, "wp-3") \
    X(111, SomeSugar, "wp-4") \
    X(112, MorePancakes, "wp-5") \
    X(113, OneEgg, "wp-6") \
    X(114, LeanTheBottleToAddOil, "wp-7") \
    X(115, LeanThePitchedToAddMilk, "wp-8") \
    X(116, LetsMixItUp, "wp-9") \
    X(117, PourSomeOnThePan, "wp-10") \
    X(118, DontForgetToToss, "wp-11") \
    X(119, TossItFaster, "wp-12") \
    X(120, Harder, "wp-13") \
    X(121, OopsTooMuch, "wp-14") \
    X(122, UghThePancakeIsBurnt, "wp-15") \
    X(123, LetsChooseTheFilling, "wp-16") \
    X(124, PancakeWillBeWith, "wp-17") \
    X(125, Banana, "wp-18") \
    X(126, Strawberry, "wp-19") \
    X(127, Blackberry, "wp-20") \
    X(128, Apples, "wp-21") \
    X(129, Curd, "wp-22") \
    X(130, Sausages, "wp-23") \
    X(131, LetsTuckOurPancake, "wp-24") \
    X(132, LetsChooseTheSyrup, "wp-25") \
    X(133, ThisPancakeWillBePouredWith, "wp-26") \
    X(134, Chocolate, "wp-27") \
    X(135, VanillaSyrup, "wp-28") \
    X(136, MapleSyrup, "wp-29") \
    X(137, Honey, "wp-30") \
    X(138, MilkJam, "wp-31") \
    X(139, BerrySyrup, "wp-32") \
    X(140, LetsDecorateOurPancake, "wp-33") \
    X(141, LooksYummnyLetsEatIt, "wp-34") \
    X(142, GreatLetsCookSomethingElse, "wp-35") \
    X(143, LeanThePitcherToAdd, "wp-36") \
    X(144, SpoonOfSoda, "wp-37") \
    X(145, AddLemon, "wp-38") \
    X(146, SomeFlourCupcakes, "wp-39") \
    X(147, SpoonOfCocoa, "wp-40") \
    X(148, AddSugar, "wp-41") \
    X(149, LetsMixItUpCupcakes, "wp-42") \
    X(150, TheTableIsDirty, "wp-43") \
    X(151, FillTheBakingCupsWithDough, "wp-44") \
    X(152, PutItInTheOven, "wp-45") \
    X(153, SetTimerOn40Min, "wp-46") \
    X(154, MoreCupcakes, "wp-47") \
    X(155, TooMany, "wp-48") \
    X(156, LetsWait, "wp-49") \
    X(157, LetsDecorateOurCupcakes, "wp-50") \
    X(158, LooksYummyLetsEatCupcakes, "wp-51") \
    X(159, LetsUseTheMixer, "wp-52") \
    X(160, LetsPutTheFlourThroughASieve, "wp-53") \
    X(161, PutSomeFlour, "wp-54") \
    X(162, ShakeIt, "wp-55") \
    X(163, LetsMixItUpCake, "wp-56") \
    X(164, TheTableIsDirtyCleanItUp, "wp-57") \
    X(165, FillTheBakingCupsWithDoughCake, "wp-58") \
    X(166, PutItInTheOvenCake, "wp-59") \
    X(167, SetTimerOn30Minutes, "wp-60") \
    X(168, LetsDecorateOurCake, "wp-61") \
    X(169, LetsPaintSomethingBeautiful, "wp-62") \
    X(170, AddMoreDecorations, "wp-63") \
    X(171, WhatAWonderfulCakeLetsTryIt, "wp-64") \
    X(172, LetsMixTheDoughWithASpecial, "wp-98") \
    X(173, LetsPutTheDoughInTheFridge, "wp-99") \
    X(174, FirstlyOpenTheFridgeDoor, "wp-100") \
    X(175, TimeIsUpTakeTheDoughOff, "wp-101") \
    X(176, PutTheDoughIntoTheSheeter, "wp-102") \
    X(177, UseBakingCups, "wp-103") \
    X(178, LetsPutTheCookiesOnTheBakingPan, "wp-104") \
    X(179, LetsMakeSomeMoreCookies, "wp-105") \
    X(180, PutTheBakingPanInTheOven, "wp-106") \
    X(181, SpreadTheCookiesWithPowderedSugar, "wp-107") \
    X(182, PourAGlassOfWaterInThePot, "wp-78") \
    X(183, TheGlassIsEmpty, "wp-79") \
    X(184, PutSomeButter, "wp-80") \
    X(185, TurnOnTheOven, "wp-81") \
    X(186, LetsWaitUntilItBoils, "wp-82") \
    X(187, DoneLetsAddSomeFlour, "wp-83") \
    X(188, LetsMixItUpEclairs, "wp-84") \
    X(189, GreatTurnOffTheOven, "wp-85") \
    X(190, DoneItsTimeToAddEggs, "wp-86") \
    X(191, OneMoreEclairs, "wp-87") \
    X(192, MoreEclairs, "wp-88") \
    X(193, FillThePastryBagWithDough, "wp-89") \
    X(194, PutTheDoughInTheBakingPan, "wp-90") \
    X(195, PutTheBakingPanInTheOvenEclairs, "wp-91") \
    X(196, SetTheTimerOn5Minutes, "wp-92") \
    X(197, FillThePastryBagWithWhippedCream, "wp-93") \
    X(198, FillEclairsWithWhippedCream, "wp-94") \
    X(199, LetsPutSomeToppingSugarOrChocolateOne, "wp-95") \
    X(200, SuchYummyEclairsLetsTryThem, "wp-96")

namespace KIV {

// The clips fall into the ellipsis and are dropped, so row 45 with its three variants becomes
// RecordLikes = 45, in the same way as a row with a single clip. The comma left after the last row
// is allowed in an enum.
#define KIV_PNAME_ENUMERATOR(value, name, ...) name = value,
// A name used twice does not compile, but a value used twice does, and the two phrases then
// compare equal. The fixed 32-bit type lets a cast produce numbers outside the list, such as 201,
// which match no enumerator, so code that casts from an integer has to allow for them. A
// value-initialized PName is 0, which is YouTubeStar and not an empty choice.
enum class PName : std::int32_t { KIV_PNAME_TABLE(KIV_PNAME_ENUMERATOR) };
#undef KIV_PNAME_ENUMERATOR

// Neighbouring string literals merge, so the rows form one text, "YouTubeStar = 0,
// RazididStupidVideo = 1, " and so on, with a separator left after 200. The # operator takes the
// value as it is spelled, so each must stay a plain number: an expression such as 40 + 5 would
// reach the table as that text and not as 45.
#define KIV_PNAME_DECLARATION(value, name, ...) #name " = " #value ", "
// The pointer parameter is not read; its type picks this overload. Since the function sits in the
// namespace of PName, an unqualified call with a PName pointer finds it, and a null pointer will
// do.
inline const EnumTable& KivEnumTable(PName*) {
    // Built on the first call and kept until the program shuts down, so callers can hold on to the
    // returned reference. As the function is inline, all source files that include the header
    // share one table.
    static const EnumTable table("PName", KIV_PNAME_TABLE(KIV_PNAME_DECLARATION));
    return table;
}
#undef KIV_PNAME_DECLARATION

}  // namespace KIV
