// The built-in demo: the game played through from the title, with a picture of every screen.
#pragma once

inline constexpr const char* kDemoScript = R"(# the title, at rest and mid-wiggle
wait 1.0
shot 01-title-wiggle
wait 2.0
shot 02-title
# the flavour selection, then mango
tap 638 377
wait 1.2
shot 03-flavours
tap 536.7 802.5
wait 1.2
shot 04-cut-start
# four cuts: the top, the middle, each half
drag 230 582 530 582 0.4
wait 1.0
shot 05-cut-top
drag 383 560 383 420 0.4
wait 1.0
shot 06-cut-halves
drag 285 580 285 420 0.4
wait 1.0
drag 487 580 487 420 0.4
wait 1.0
shot 07-cut-done
# the juicer
tap 610.6 74.7
wait 1.2
shot 08-juicer
tap 391 427
wait 1.0
shot 09-juicer-pressing
wait 1.6
shot 10-juiced
# the steps still to come, one after another
tap 610.6 74.7
wait 1.2
shot 11-step3
tap 610.6 74.7
wait 1.2
shot 12-step4
tap 610.6 74.7
wait 1.2
shot 13-step5
tap 610.6 74.7
wait 1.2
shot 14-step6
tap 610.6 74.7
wait 1.7
shot 15-step7
tap 610.6 74.7
wait 1.7
shot 16-step8
# home, cross-fading to the title
tap 564 857.4
wait 0.75
shot 17-cross-fade
wait 1.0
shot 18-title-again
)";
