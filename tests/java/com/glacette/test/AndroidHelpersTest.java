// The Android activity's plain-Java helpers, which the JDK can run: the
// grown-up's question and the names saved pictures get.
package com.glacette.test;

import com.glacette.game.KeepsakeName;
import com.glacette.game.ParentalGate;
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
