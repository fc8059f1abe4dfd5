// The grown-up's question asked before a picture leaves the app: a product a
// small child cannot yet work out, with four answers to pick from. Plain Java;
// the activity shows it in a dialogue.
package com.glacette.game;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Random;

public final class ParentalGate {
  public final String question;
  public final List<Integer> answers;
  private final int right;

  private ParentalGate(String question, List<Integer> answers, int right) {
    this.question = question;
    this.answers = Collections.unmodifiableList(answers);
    this.right = right;
  }

  // Factors of 3 to 9 give products from 18 to 81: beyond counting on fingers.
  public static ParentalGate ask(Random random) {
    int a = 3 + random.nextInt(7);
    int b = 6 + random.nextInt(4);
    int product = a * b;
    List<Integer> answers = new ArrayList<>();
    answers.add(product);
    // Near misses, so the right one cannot be told apart by its size alone.
    int[] offsets = {-b, b, -a, a, -10, 10, -1, 1};
    for (int i = 0; answers.size() < 4 && i < offsets.length; i++) {
      int wrong = product + offsets[i];
      if (wrong > 0 && !answers.contains(wrong)) answers.add(wrong);
    }
    Collections.shuffle(answers, random);
    return new ParentalGate("For a grown-up: what is " + a + " \u00d7 " + b + "?", answers, product);
  }

  public boolean isRight(int answer) { return answer == right; }
}
