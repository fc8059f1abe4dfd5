// The built-in demo: the game played through from the title to the last bite,
// with a picture of every screen.
#pragma once

// Drives the whole game by a fixed list of steps, one to a line, with # lines naming the stage
// that follows. Nothing in it tests the game's state, so each step counts on the screen and timing
// left by the ones before: drop or shorten a wait and later taps may land on the wrong screen.
// From the juicer to the eating, each stage opens with the same tap at 610.6 74.7. Where a picture
// is wanted mid-gesture, down, move and up replace drag: the stirring finger goes down at 444 519
// and lifts only after shot 15. Shots are numbered 01 to 32 in playing order.
inline constexpr const char* kDemoScript = R"(# the title, mid-wiggle and at rest
wait 1.0
shot 01-title-wiggle
wait 2.0
shot 02-title
# the flavour selection, then mango
tap 638 377
wait 1.2
shot 03-flavours
tap 536.7 802.5
wait 2.9
shot 04-cut-start
# four cuts: the top, the middle, each half
drag 260 582 480 582 0.4
wait 2.5
shot 05-cut-top
drag 383 640 383 400 0.4
wait 2.5
shot 06-cut-halves
drag 487 620 487 420 0.4
wait 2.5
drag 284 620 284 420 0.4
wait 1.0
shot 07-cut-done
# the juicer, before and after its press
tap 610.6 74.7
wait 1.5
shot 08-juicer
tap 391 427
wait 1.0
shot 09-juicer-pressing
wait 1.5
shot 10-juiced
# the mixing bench: cream, juice, sugar, three eggs, milk, vanilla, the stove, the beater
tap 610.6 74.7
wait 2.7
shot 11-bench
tap 511 597
wait 1.2
shot 12-cream-pouring
wait 2.0
tap 511 597
wait 4.2
tap 389 566
wait 3.0
shot 13-eggs
drag 271 638 313 438 0.5
wait 0.8
drag 384 638 378 445 0.5
wait 0.8
drag 497 638 461 454 0.5
wait 2.0
tap 511 597
wait 3.2
tap 511 597
wait 3.2
tap 527 181
wait 1.2
shot 14-stove-on
down 444 519
move 400 470
move 387 430
wait 2.5
shot 15-stirring
wait 2.7
move 390 433
wait 5.2
move 387 430
up 387 430
wait 0.6
shot 16-mixed
# the mould: the base pours in
tap 610.6 74.7
wait 2.2
tap 546 597
wait 1.0
shot 17-mould-pouring
wait 1.3
shot 18-mould-full
# the fridge counts down
tap 610.6 74.7
wait 2.0
shot 19-freezing
wait 8.2
shot 20-frozen
# the bowl strip: bowl 5, then three scoops with the spoon
tap 610.6 74.7
wait 1.5
shot 21-bowls
tap 692.5 857.4
wait 0.6
shot 22-bowl-strip
tap 675 55
wait 0.6
tap 692.5 857.4
wait 0.6
down 300 850
move 400 840
move 492 824
wait 0.4
shot 23-spoon-loaded
move 684 680
up 684 680
wait 0.5
down 300 850
move 400 840
move 480 800
wait 0.4
move 620 670
up 620 670
wait 0.5
down 300 850
move 400 840
move 500 810
wait 0.4
move 748 670
up 748 670
wait 0.5
shot 24-scooped
# decorating: one chocolate, one dried fruit, two fruits
tap 610.6 74.7
wait 1.6
shot 25-decorating
tap 372.5 857.4
wait 0.5
tap 75 55
wait 0.5
shot 26-chocolate-strip
tap 527.5 857.4
wait 0.5
tap 375 55
wait 0.5
tap 682.5 857.4
wait 0.5
tap 525 55
wait 0.5
tap 225 55
wait 0.5
shot 27-decorated
tap 682.5 857.4
wait 0.5
# eating: bites, the keepsake saved, then home to the title
tap 610.6 74.7
wait 1.6
shot 28-eating
tap 384 560
wait 0.2
shot 29-first-bite
tap 330 520
wait 0.3
tap 440 540
wait 0.3
tap 384 470
wait 1.0
shot 30-bitten
tap 384 857.4
wait 1.2
tap 564 857.4
wait 0.75
shot 31-cross-fade
wait 1.0
shot 32-title-again
)";
