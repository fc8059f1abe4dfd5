// The Android activity's plain-Java helpers, which the JDK can run: the
// letterbox when the view changes size, the grown-up's question and the names
// saved pictures get.
package com.glacette.test;

import com.glacette.game.KeepsakeName;
import com.glacette.game.ParentalGate;
import com.glacette.game.PictureFrame;
import java.time.LocalDateTime;
import java.util.HashSet;
import java.util.Random;

public final class AndroidHelpersTest {
  private static int failures = 0;

  private static void check(boolean ok, String what) {
    if (!ok) {
      failures++;
      System.err.println("FAIL: " + what);
    }
  }

  public static void main(String[] args) {
    // Every question: four different positive answers, exactly one of them right,
    // and a product no small child works out (18 or more).
    for (int seed = 0; seed < 2000; seed++) {
      ParentalGate gate = ParentalGate.ask(new Random(seed));
      String where = "seed " + seed + ": " + gate.question + " " + gate.answers;
      check(gate.answers.size() == 4 && new HashSet<>(gate.answers).size() == 4, where + ": not four different answers");
      check(gate.answers.stream().filter(gate::isRight).count() == 1, where + ": not exactly one right answer");
      check(gate.answers.stream().allMatch(a -> a > 0), where + ": an answer below 1");
      int right = gate.answers.stream().filter(gate::isRight).findFirst().orElse(0);
      check(right >= 18, where + ": too easy");
      check(!gate.isRight(right + 1) && !gate.isRight(-right), where + ": a wrong answer passes");
    }

    // A touch in a view that changed size since the game started lands on the same
    // point of the picture in the view the game knows: corners, centre, the bars.
    PictureFrame started = PictureFrame.forView(1080, 1920);
    PictureFrame now = PictureFrame.forView(1080, 2340);
    double[][] design = {{0, 0}, {768, 1024}, {384, 512}, {100, 900}, {384, -40}};
    for (double[] d : design) {
      float x = now.xIn(started, now.viewX(d[0])), y = now.yIn(started, now.viewY(d[1]));
      check(Math.abs(x - started.viewX(d[0])) < 1e-3 && Math.abs(y - started.viewY(d[1])) < 1e-3,
            "design point " + d[0] + "," + d[1] + " lands at " + x + "," + y + " in the view the game started with");
    }
    check(now.top > started.top && now.left == 0 && started.left == 0, "a taller view adds bars above and below");

    // Dated to the second, zero-padded, so names sort by time and never collide within a second.
    check(KeepsakeName.at(LocalDateTime.of(2026, 1, 2, 3, 4, 5)).equals("Glacette-2026-01-02-030405.png"),
          "keepsake name " + KeepsakeName.at(LocalDateTime.of(2026, 1, 2, 3, 4, 5)));
    check(KeepsakeName.at(LocalDateTime.of(2026, 12, 24, 23, 59, 59)).compareTo(
              KeepsakeName.at(LocalDateTime.of(2027, 1, 1, 0, 0, 0))) < 0,
          "keepsake names do not sort by time");

    if (failures > 0) System.exit(1);
    System.out.println("ok");
  }
}
