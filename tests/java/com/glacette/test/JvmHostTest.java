// The library in a real JVM, as the Android activity drives it: loaded with
// System.loadLibrary, started on a thread of its own with fresh folders, fed a
// script of touches, back keys, pauses and frames through its natives, its
// pictures read back through a direct buffer. It checks what only a VM can
// show: the host calls reach the static methods of the host class once each, on
// the game's thread, with the keepsake whole on disk; the pictures equal the
// native headless runner's screenshots of the same script; calls off the
// game's thread are refused; and no JNI global reference outlives a game.
//
// Arguments: ASSET_DIR SCRIPT SHOTS_DIR TRACE_FILE (the headless runner's
// screenshots and --trace of SCRIPT). Prints "refusals N", the calls it expects
// the library to refuse with one log line each, for the wrapper that reads the
// library's log; exits 1 on any failure.
package com.glacette.test;

import com.glacette.game.AppActivity;
import com.glacette.game.PictureFrame;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.math.BigDecimal;
import java.math.RoundingMode;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Objects;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

public final class JvmHostTest {
  // A phone-shaped view at exactly twice the design size, with bars above and
  // below: touches must go through the letterbox to land where they should.
  static final int VIEW_WIDTH = 1536;
  static final int VIEW_HEIGHT = 2248;
  static final double FRAME = 1.0 / 60.0;

  final List<String> failures = new ArrayList<>();
  final List<String> hostCalls = new ArrayList<>();
  int refusals = 0;

  Path assets;
  Path shots;
  Path writable;
  Thread gameThread;
  PictureFrame frame = PictureFrame.forView(VIEW_WIDTH, VIEW_HEIGHT);
  double clock = 0;
  boolean paused = false;
  boolean running = true;
  Object lastKeepsake = null;

  void fail(String what) {
    failures.add(what);
    System.err.println("FAIL: " + what);
  }

  void check(boolean ok, String what) {
    if (!ok) fail(what);
  }

  // --- the script, played as the native ScriptPlayer plays it --------------------

  void advance(double seconds) {
    double left = seconds;
    while (left > 1e-9 && running) {
      double dt = left < FRAME + 1e-9 ? left : FRAME;
      // The engine's clock moves first, and stands still while the game is in the background.
      if (!paused) clock += dt;
      running = AppActivity.nativeFrame(dt);
      left -= dt;
    }
  }

  void touch(String phase, double x, double y) {
    int[] ids = {1};
    float[] xy = {frame.viewX(x), frame.viewY(y)};
    switch (phase) {
      case "began": AppActivity.nativeTouchesBegan(ids, xy); break;
      case "moved": AppActivity.nativeTouchesMoved(ids, xy); break;
      default: AppActivity.nativeTouchesEnded(ids, xy); break;
    }
  }

  void play(List<String> lines) throws IOException {
    for (String raw : lines) {
      if (!running) return;
      String line = raw.contains("#") ? raw.substring(0, raw.indexOf('#')) : raw;
      String[] w = line.trim().split("\\s+");
      if (w[0].isEmpty()) continue;
      double[] a = new double[w.length - 1];
      if (!w[0].equals("shot") && !w[0].equals("key"))
        for (int i = 1; i < w.length; i++) a[i - 1] = Double.parseDouble(w[i]);
      switch (w[0]) {
        case "wait": advance(a[0]); break;
        case "tap":
          touch("began", a[0], a[1]);
          advance(FRAME);
          touch("ended", a[0], a[1]);
          advance(FRAME);
          break;
        case "down": touch("began", a[0], a[1]); break;
        case "move": touch("moved", a[0], a[1]); break;
        case "up": touch("ended", a[0], a[1]); break;
        case "drag": {
          touch("began", a[0], a[1]);
          int steps = Math.max(1, (int) Math.round(a[4] / FRAME));
          for (int i = 1; i <= steps; i++) {
            advance(a[4] / steps);
            double t = (double) i / steps;
            touch("moved", a[0] + (a[2] - a[0]) * t, a[1] + (a[3] - a[1]) * t);
          }
          touch("ended", a[2], a[3]);
          advance(FRAME);
          break;
        }
        case "key":
          AppActivity.nativeBackKey();
          advance(FRAME);
          break;
        case "background":
          AppActivity.nativePause();
          paused = true;
          break;
        case "foreground":
          AppActivity.nativeResume();
          paused = false;
          break;
        case "shot": compareWithShot(w[1]); break;
        default: fail("unknown script command " + w[0]);
      }
    }
  }

  // --- what the host sees ------------------------------------------------------------

  void hostCalled(String method) {
    hostCalls.add(new BigDecimal(clock).setScale(3, RoundingMode.HALF_EVEN) + " host " + method);
    check(Thread.currentThread() == gameThread, method + " ran on thread " + Thread.currentThread().getName());
    if (method.equals("saveImage") || method.equals("shareImage")) {
      checkKeepsake(method);
      // As the activity's copy does, the answer comes from a thread of the host's own.
      Thread copier = new Thread(() -> AppActivity.nativeKept(true), "pictures");
      copier.start();
      try {
        copier.join();
      } catch (InterruptedException e) {
        fail(method + ": interrupted while its copy reported");
      }
    }
  }

  // The host copies the picture the moment it is called, so it must be this
  // request's picture, whole: a new file (each write renames a new one into
  // place) that decodes to the full window.
  void checkKeepsake(String method) {
    Path keepsake = writable.resolve("Image_Save.png");
    try {
      Object key = Files.readAttributes(keepsake, BasicFileAttributes.class).fileKey();
      BufferedImage picture = ImageIO.read(keepsake.toFile());
      check(picture != null && picture.getWidth() == PictureFrame.WIDTH && picture.getHeight() == PictureFrame.HEIGHT,
            method + ": the keepsake on disk is not a whole 768 x 1024 picture");
      check(!Objects.equals(key, lastKeepsake), method + ": the keepsake on disk is the previous request's");
      lastKeepsake = key;
    } catch (IOException e) {
      fail(method + ": no keepsake on disk when the host was called (" + e + ")");
    }
  }

  // --- pictures ------------------------------------------------------------------------

  final ByteBuffer pixels = ByteBuffer.allocateDirect(PictureFrame.BYTES);

  void compareWithShot(String name) throws IOException {
    if (!AppActivity.nativeReadPixels(pixels)) {
      fail(name + ": nativeReadPixels refused a direct buffer of the right size");
      return;
    }
    BufferedImage shot = ImageIO.read(shots.resolve(name + ".png").toFile());
    if (shot == null || shot.getWidth() != PictureFrame.WIDTH || shot.getHeight() != PictureFrame.HEIGHT) {
      fail(name + ": the headless runner wrote no 768 x 1024 screenshot");
      return;
    }
    int differing = 0;
    String first = "";
    for (int y = 0; y < PictureFrame.HEIGHT; y++)
      for (int x = 0; x < PictureFrame.WIDTH; x++) {
        int i = 4 * (y * PictureFrame.WIDTH + x);
        int ours = (pixels.get(i) & 0xff) << 16 | (pixels.get(i + 1) & 0xff) << 8 | (pixels.get(i + 2) & 0xff);
        int theirs = shot.getRGB(x, y) & 0xffffff;
        if (ours != theirs && differing++ == 0)
          first = String.format(" (first at %d,%d: %06x, the screenshot has %06x)", x, y, ours, theirs);
      }
    check(differing == 0, name + ": " + differing + " pixels differ from the headless screenshot" + first);
  }

  // --- calls from the wrong thread -----------------------------------------------------

  // Every native, called from a thread that is not the game's: each must be
  // refused (one log line each) and change nothing, which the next screenshot
  // comparison shows.
  void intrude() throws InterruptedException {
    Thread intruder = new Thread(() -> {
      int[] ids = {7};
      float[] xy = {frame.viewX(638), frame.viewY(377)};
      check(!AppActivity.nativeFrame(FRAME), "nativeFrame obeyed off the game's thread");
      AppActivity.nativeTouchesBegan(ids, xy);
      AppActivity.nativeTouchesMoved(ids, xy);
      AppActivity.nativeTouchesEnded(ids, xy);
      AppActivity.nativeTouchesCancelled(ids, xy);
      AppActivity.nativeBackKey();
      AppActivity.nativePause();
      AppActivity.nativeResume();
      check(!AppActivity.nativeReadPixels(ByteBuffer.allocateDirect(PictureFrame.BYTES)),
            "nativeReadPixels obeyed off the game's thread");
      AppActivity.nativeStop();
      check(!AppActivity.nativeStart(assets.toString(), writable.toString(), VIEW_WIDTH, VIEW_HEIGHT),
            "a second start was obeyed while the game runs");
    }, "intruder");
    intruder.start();
    intruder.join();
    refusals += 11;
  }

  // --- one game ------------------------------------------------------------------------

  void game(List<String> script) throws Exception {
    writable = Files.createTempDirectory("glacette-jvm-writable");
    try {
      check(!AppActivity.nativeFrame(FRAME), "nativeFrame obeyed before the game was started");
      check(!AppActivity.nativeStart(assets.toString(), writable.toString(), 0, VIEW_HEIGHT),
            "a start with a view 0 pixels wide was obeyed");
      check(AppActivity.nativeStart(assets.toString(), writable.toString(), VIEW_WIDTH, VIEW_HEIGHT),
            "nativeStart refused fresh folders");
      running = true;
      clock = 0;
      // As the headless runner does before its script.
      running = AppActivity.nativeFrame(0);
      boolean intruded = false;
      for (int i = 0; i < script.size(); i++) {
        play(script.subList(i, i + 1));
        if (!intruded && script.get(i).startsWith("shot")) {
          intrude();
          intruded = true;
        }
      }
      manyFingersAndBadCalls();
      AppActivity.nativeStop();
      check(!AppActivity.nativeFrame(FRAME), "nativeFrame obeyed after the game was stopped");
      refusals += 2;  // the frames before start and after stop
    } finally {
      try (Stream<Path> files = Files.walk(writable)) {
        files.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
      }
    }
  }

  // Several fingers in one event, then calls the library must turn down without harm.
  void manyFingersAndBadCalls() {
    int[] ids = {3, 4, 5};
    float[] xy = {frame.viewX(100), frame.viewY(500), frame.viewX(400), frame.viewY(500), 5, 5};
    AppActivity.nativeTouchesBegan(ids, xy);
    advance(FRAME);
    AppActivity.nativeTouchesMoved(ids, xy);
    advance(FRAME);
    AppActivity.nativeTouchesCancelled(ids, xy);
    advance(FRAME);
    AppActivity.nativeTouchesBegan(new int[] {1, 2}, new float[] {1, 2, 3});
    AppActivity.nativeTouchesEnded(null, null);
    AppActivity.nativeTouchesBegan(new int[] {1}, new float[] {Float.NaN, 3});
    AppActivity.nativeTouchesMoved(new int[] {1}, new float[] {2, Float.POSITIVE_INFINITY});
    refusals += 4;
    check(!AppActivity.nativeReadPixels(ByteBuffer.allocate(PictureFrame.BYTES)), "a heap buffer was written into");
    check(!AppActivity.nativeReadPixels(ByteBuffer.allocateDirect(PictureFrame.BYTES - 1)),
          "a direct buffer too small was written into");
    check(!AppActivity.nativeReadPixels(null), "a null buffer was written into");
    advance(FRAME);
  }

  // The same calls in the same order, each in the same frame as the headless
  // runner's, save and share in the frame after (once the keepsake is written).
  void checkHostCalls(List<String> expected) {
    boolean same = hostCalls.size() == expected.size();
    for (int i = 0; same && i < expected.size(); i++) {
      String[] ours = hostCalls.get(i).split(" ");
      String[] theirs = expected.get(i).split(" ");
      double late = Double.parseDouble(ours[0]) - Double.parseDouble(theirs[0]);
      double allowed = theirs[2].equals("displayInterstitial") ? 0.0005 : FRAME + 0.0015;
      same = ours[2].equals(theirs[2]) && late > -0.0005 && late < allowed;
    }
    check(same, "host calls " + hostCalls + " where the headless runner made " + expected);
  }

  void onGameThread(List<String> script) throws Exception {
    Exception[] thrown = {null};
    gameThread = new Thread(() -> {
      try {
        game(script);
      } catch (Exception e) {
        thrown[0] = e;
      }
    }, "game");
    gameThread.start();
    gameThread.join();
    if (thrown[0] != null) throw thrown[0];
  }

  public static void main(String[] args) throws Exception {
    JvmHostTest t = new JvmHostTest();
    t.assets = Path.of(args[0]);
    List<String> script = Files.readAllLines(Path.of(args[1]));
    t.shots = Path.of(args[2]);
    List<String> expectedHostCalls = new ArrayList<>();
    for (String line : Files.readAllLines(Path.of(args[3])))
      if (line.matches("\\S+ host \\S+")) expectedHostCalls.add(line);

    System.loadLibrary("glacette");
    AppActivity.host = t::hostCalled;

    t.onGameThread(script);
    t.checkHostCalls(expectedHostCalls);
    t.check(expectedHostCalls.stream().anyMatch(l -> l.endsWith("saveImage"))
                && expectedHostCalls.stream().anyMatch(l -> l.endsWith("shareImage")),
            "the script reaches no save or share");

    // A second game in the same process, as when the activity is opened again:
    // a new game thread, and no global reference left behind once it stops.
    long globalsBefore = JniGlobals.count();
    t.hostCalls.clear();
    t.onGameThread(script);
    t.checkHostCalls(expectedHostCalls);
    long globalsAfter = JniGlobals.count();
    t.check(globalsAfter == globalsBefore,
            "JNI global references: " + globalsBefore + " before a game, " + globalsAfter + " after it");

    System.out.println("refusals " + t.refusals);
    if (!t.failures.isEmpty()) {
      System.err.println(t.failures.size() + " failure(s)");
      System.exit(1);
    }
    System.out.println("ok: " + expectedHostCalls.size() + " host calls, screenshots equal, globals " + globalsAfter);
  }
}
