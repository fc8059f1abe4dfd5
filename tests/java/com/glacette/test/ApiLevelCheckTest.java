// ApiLevelCheck against small activities, each compiled with the stand-in API:
// the ways javac writes a version test, the code they guard and the code they
// do not, lambdas, private helpers and helper classes reached from both sides.
//
// Arguments: STAND_IN_SOURCES (tests/android-api, with its java-levels.txt).
// Exits 1 on any failure.
package com.glacette.test;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;

public final class ApiLevelCheckTest {
  // One activity: the body of its class, and whether the check must pass it.
  record Case(String name, boolean passes, String body) {}

  static final String INSETS = "getWindow().getInsetsController()";
  static final String V = "android.os.Build.VERSION.SDK_INT";

  static final Case[] CASES = {
      new Case("unguarded", false, "void f() { " + INSETS + "; }"),
      new Case("at least", true, "void f() { if (" + V + " >= 30) " + INSETS + "; }"),
      new Case("guard too low", false, "void f() { if (" + V + " >= 29) " + INSETS + "; }"),
      new Case("greater than", true, "void f() { if (" + V + " > 29) " + INSETS + "; }"),
      new Case("else of below", true, "void f() { if (" + V + " < 30) finish(); else " + INSETS + "; }"),
      new Case("then of below", false, "void f() { if (" + V + " < 30) " + INSETS + "; else finish(); }"),
      new Case("after an early return", true, "void f() { if (" + V + " < 30) return; " + INSETS + "; }"),
      new Case("after the guarded block", false,
               "void f() { if (" + V + " >= 30) { finish(); } " + INSETS + "; }"),
      new Case("lambda made behind the guard", true,
               "void f() { if (" + V + " >= 33) getOnBackInvokedDispatcher().registerOnBackInvokedCallback(0, "
                   + "() -> finish()); }"),
      new Case("lambda of a newer type made anywhere", false,
               "void f() { android.window.OnBackInvokedCallback c = () -> finish(); c.onBackInvoked(); }"),
      new Case("lambda whose body is newer, made behind the guard", true,
               "void f() { if (" + V + " >= 30) { Runnable r = () -> " + INSETS + "; r.run(); } }"),
      new Case("lambda whose body is newer, made anywhere", false,
               "void f() { Runnable r = () -> " + INSETS + "; r.run(); }"),
      new Case("private helper called behind the guard", true,
               "void f() { if (" + V + " >= 30) g(); } private void g() { " + INSETS + "; }"),
      new Case("private helper called from both sides", false,
               "void f() { if (" + V + " >= 30) g(); g(); } private void g() { " + INSETS + "; }"),
      new Case("helper class used behind the guard", true,
               "void f() { if (" + V + " >= 30) Bars.hide(getWindow()); }\n"
                   + "static final class Bars { static void hide(android.view.Window w) { w.getInsetsController(); } }"),
      new Case("helper class used anywhere", false,
               "void f() { Bars.hide(getWindow()); }\n"
                   + "static final class Bars { static void hide(android.view.Window w) { w.getInsetsController(); } }"),
      new Case("class of a newer interface made anywhere", false,
               "void f() { new Back(); }\n"
                   + "static final class Back implements android.window.OnBackInvokedCallback {"
                   + " public void onBackInvoked() {} }"),
      new Case("inherited member reached through the app's class", false,
               "void f() { getOnBackInvokedDispatcher(); }"),
      new Case("a call whose level nobody looked up", false, "void f() { android.unrecorded.Entry.call(); }"),
      new Case("a java member newer than minSdk, of an old class", false,
               "void f() { java.util.List<String> l = java.util.List.of(\"a\"); l.size(); }"),
      new Case("a java member behind its guard", true,
               "void f() { if (" + V + " >= 30) java.util.List.of(\"a\").size(); }"),
      new Case("a java member newer than minSdk, not the guard's", false,
               "void f() { if (" + V + " >= 29) java.util.List.of(\"a\").size(); }"),
      new Case("a java member newer than its class, not than minSdk", true,
               "void f() { new java.io.File(\"a\").toPath(); }"),
  };

  // An entry of the API without its level, as a new one would be before it is looked up.
  static final String UNRECORDED = "package android.unrecorded;\npublic final class Entry {\n"
                                   + "  public static void call() {}\n}\n";

  public static void main(String[] args) throws Exception {
    Path standIn = Path.of(args[0]);
    // The activity's java levels, and List.of (API 30) to show one newer than minSdk.
    Path levels = Files.createTempFile("java-levels", ".txt");
    Files.writeString(levels, Files.readString(standIn.resolve("java-levels.txt")) + "java/util/List.of 30\n");
    Path work = Files.createTempDirectory("api-level-check");
    int failures = 0;
    try {
      Path src = work.resolve("src/com/glacette/game");
      Files.createDirectories(src);
      List<String> files = new ArrayList<>();
      try (Stream<Path> s = Files.walk(standIn)) {
        s.filter(p -> p.toString().endsWith(".java")).forEach(p -> files.add(p.toString()));
      }
      Path unrecorded = work.resolve("src/android/unrecorded/Entry.java");
      Files.createDirectories(unrecorded.getParent());
      Files.writeString(unrecorded, UNRECORDED);
      files.add(unrecorded.toString());
      for (int i = 0; i < CASES.length; i++) {
        Path f = src.resolve("Case" + i + ".java");
        Files.writeString(f, "package com.glacette.game;\n@SuppressWarnings(\"all\")\npublic class Case" + i
                                 + " extends android.app.Activity {\n" + CASES[i].body() + "\n}\n");
        files.add(f.toString());
      }
      Path classes = work.resolve("classes");
      List<String> options = new ArrayList<>(List.of("-nowarn", "-d", classes.toString()));
      options.addAll(files);
      JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
      if (javac.run(null, null, null, options.toArray(new String[0])) != 0) {
        System.err.println("FAIL: the cases do not compile");
        System.exit(1);
      }
      for (int i = 0; i < CASES.length; i++) {
        ApiLevelCheck check = new ApiLevelCheck(classes, levels);
        check.run(classes, 29, List.of("com/glacette/game/Case" + i));
        boolean passed = check.faults.isEmpty();
        if (passed != CASES[i].passes()) {
          failures++;
          System.err.println("FAIL: " + CASES[i].name() + ": the check " + (passed ? "passed" : "failed")
                             + (passed ? "" : " with " + check.faults));
        }
      }
      // The stand-in's own check finds the entry without a level, whoever calls it.
      ApiLevelCheck whole = new ApiLevelCheck(classes, levels);
      whole.everyEntryHasALevel(classes);
      if (whole.faults.size() != 2 || !whole.faults.stream().allMatch(f -> f.contains("android.unrecorded.Entry"))) {
        failures++;
        System.err.println("FAIL: the stand-in's check found " + whole.faults + ", not the entry without a level");
      }
    } finally {
      deleteTree(work);
      Files.delete(levels);
    }
    if (failures > 0) System.exit(1);
    System.out.println("ok");
  }

  static void deleteTree(Path root) throws IOException {
    try (Stream<Path> s = Files.walk(root)) {
      for (Path p : (Iterable<Path>) s.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
    }
  }
}
