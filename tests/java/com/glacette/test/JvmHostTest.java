// The library in a real JVM, as the Android activity drives it: loaded with
// System.loadLibrary, started on a thread of its own with fresh folders, laid
// out in a phone's view with its insets, given a surface, fed a script of
// touches, back keys, pauses and frames through its natives. Touches are made
// where the surface shows each point: the surface fills the rectangle the
// library asks for, and a display scales the 768 x 1024 buffer onto it. It
// checks what only a VM can show: that rectangle is the largest 3:4 one inside
// the insets, centred; the frames in the surface equal the native headless
// runner's screenshots of the same script, so every tap reached what it reached
// there (or missed as it missed); the host calls reach the static methods of
// the host class once each, on the game's thread, with the keepsake whole on
// disk; calls off the game's thread are refused; and no JNI global reference
// outlives a game.
//
// Arguments: ASSET_DIR SCRIPT SHOTS_DIR TRACE_FILE (the headless runner's
// screenshots and --trace of SCRIPT). System properties: glacette.views, the
// views to play in, "WIDTHxHEIGHT:LEFT,TOP,RIGHT,BOTTOM" (insets in pixels)
// separated by spaces, each a game of its own; glacette.full=true for the
// whole check (host calls, calls from other threads, a second game, a view
// that changes, the surface lost and found again). Prints "refusals N", the
// calls it expects the library to refuse with one log line each, for the
// wrapper that reads the library's log; exits 1 on any failure.
package com.glacette.test;

import android.view.Surface;
import com.glacette.game.AppActivity;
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
  static final int WIDTH = 768;
  static final int HEIGHT = 1024;
  static final double FRAME = 1.0 / 60.0;
  // Rows of the test's surfaces are padded, as many displays pad them.
  static final int STRIDE = 800;

  // A view of a phone or tablet: its size and the insets of its system bars and cutout.
  static final class View {
    final int width, height, left, top, right, bottom;

    View(int width, int height, int left, int top, int right, int bottom) {
      this.width = width;
      this.height = height;
      this.left = left;
      this.top = top;
      this.right = right;
      this.bottom = bottom;
    }

    static View parse(String text) {
      String[] parts = text.split("[x:,]");
      int[] v = new int[6];
      for (int i = 0; i < 6; i++) v[i] = Integer.parseInt(parts[i]);
      return new View(v[0], v[1], v[2], v[3], v[4], v[5]);
    }

    @Override
    public String toString() {
      return width + "x" + height + " (insets " + left + "," + top + "," + right + "," + bottom + ")";
    }
  }

  final List<String> failures = new ArrayList<>();
  final List<String> hostCalls = new ArrayList<>();
  int refusals = 0;

  Path assets;
  Path shots;
  Path writable;
  Thread gameThread;
  View view;
  // Where the surface is laid out, view pixels: x, y, width, height.
  final int[] viewport = new int[4];
  Surface surface;
  double clock = 0;
  boolean paused = false;
  boolean running = true;
  Object lastKeepsake = null;

  void fail(String what) {
    String where = view == null ? what : view + ": " + what;
    failures.add(where);
    System.err.println("FAIL: " + where);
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

  // A point of the design space (origin bottom-left, y up) where the display shows it.
  float viewX(double designX) { return (float) (viewport[0] + designX * viewport[2] / WIDTH); }
  float viewY(double designY) { return (float) (viewport[1] + (HEIGHT - designY) * viewport[3] / HEIGHT); }

  void touch(String phase, double x, double y) {
    int[] ids = {1};
    float[] xy = {viewX(x), viewY(y)};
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
          if (full) {
            // The surface goes with the app; the view may come back another size.
            AppActivity.nativeSurface(null);
            surface = null;
          }
          break;
        case "foreground":
          if (full) {
            // The system bars showing now, and the surface laid out anew.
            layOut(new View(view.width, view.height, view.left, view.top + 150, view.right, view.bottom + 220));
            giveSurface();
          }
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
      check(picture != null && picture.getWidth() == WIDTH && picture.getHeight() == HEIGHT,
            method + ": the keepsake on disk is not a whole 768 x 1024 picture");
      check(!Objects.equals(key, lastKeepsake), method + ": the keepsake on disk is the previous request's");
      lastKeepsake = key;
    } catch (IOException e) {
      fail(method + ": no keepsake on disk when the host was called (" + e + ")");
    }
  }

  // --- pictures ------------------------------------------------------------------------

  // The last frame in the surface against the headless runner's screenshot.
  void compareWithShot(String name) throws IOException {
    BufferedImage shot = ImageIO.read(shots.resolve(name + ".png").toFile());
    if (shot == null || shot.getWidth() != WIDTH || shot.getHeight() != HEIGHT) {
      fail(name + ": the headless runner wrote no 768 x 1024 screenshot");
      return;
    }
    if (surface == null) {
      fail(name + ": no surface to compare");
      return;
    }
    ByteBuffer pixels = surface.pixels;
    int differing = 0;
    String first = "";
    for (int y = 0; y < HEIGHT; y++)
      for (int x = 0; x < WIDTH; x++) {
        int i = 4 * (y * STRIDE + x);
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
      float[] xy = {viewX(638), viewY(377)};
      check(!AppActivity.nativeFrame(FRAME), "nativeFrame obeyed off the game's thread");
      check(!AppActivity.nativeLayout(view.width, view.height, 0, 0, 0, 0, new int[4]),
            "nativeLayout obeyed off the game's thread");
      AppActivity.nativeSurface(null);
      AppActivity.nativeTouchesBegan(ids, xy);
      AppActivity.nativeTouchesMoved(ids, xy);
      AppActivity.nativeTouchesEnded(ids, xy);
      AppActivity.nativeTouchesCancelled(ids, xy);
      AppActivity.nativeBackKey();
      AppActivity.nativePause();
      AppActivity.nativeResume();
      AppActivity.nativeStop();
      check(!AppActivity.nativeStart(assets.toString(), writable.toString(), view.width, view.height),
            "a second start was obeyed while the game runs");
    }, "intruder");
    intruder.start();
    intruder.join();
    refusals += 12;
  }

  // --- one game ------------------------------------------------------------------------

  boolean full;

  // The view's size and insets to the library, which answers where the picture
  // goes: the largest 3:4 rectangle inside the insets, centred, within a pixel.
  void layOut(View v) {
    view = v;
    if (!AppActivity.nativeLayout(v.width, v.height, v.left, v.top, v.right, v.bottom, viewport)) {
      fail("nativeLayout refused the view");
      return;
    }
    int safeW = v.width - v.left - v.right, safeH = v.height - v.top - v.bottom;
    double scale = Math.min((double) safeW / WIDTH, (double) safeH / HEIGHT);
    double w = WIDTH * scale, h = HEIGHT * scale;
    double x = v.left + (safeW - w) / 2, y = v.top + (safeH - h) / 2;
    boolean ok = Math.abs(viewport[0] - x) <= 1 && Math.abs(viewport[1] - y) <= 1 && Math.abs(viewport[2] - w) <= 1
                 && Math.abs(viewport[3] - h) <= 1 && viewport[0] >= v.left && viewport[1] >= v.top
                 && viewport[0] + viewport[2] <= v.width - v.right && viewport[1] + viewport[3] <= v.height - v.bottom;
    check(ok, String.format("the picture is laid out at %d,%d %dx%d; the insets leave room for %.1f,%.1f %.1fx%.1f",
                            viewport[0], viewport[1], viewport[2], viewport[3], x, y, w, h));
  }

  // A new surface filling the laid-out rectangle.
  void giveSurface() {
    surface = new Surface(viewport[2], viewport[3], STRIDE, HEIGHT);
    AppActivity.nativeSurface(surface);
  }

  void game(List<String> script, View v) throws Exception {
    writable = Files.createTempDirectory("glacette-jvm-writable");
    try {
      if (full) {
        check(!AppActivity.nativeFrame(FRAME), "nativeFrame obeyed before the game was started");
        check(!AppActivity.nativeStart(assets.toString(), writable.toString(), 0, v.height),
              "a start with a view 0 pixels wide was obeyed");
      }
      check(AppActivity.nativeStart(assets.toString(), writable.toString(), v.width, v.height),
            "nativeStart refused fresh folders");
      layOut(v);
      if (full) {
        check(!AppActivity.nativeLayout(v.width, v.height, 0, 0, 0, 0, new int[3]), "nativeLayout wrote 3 ints");
        check(!AppActivity.nativeLayout(0, v.height, 0, 0, 0, 0, new int[4]), "nativeLayout took an empty view");
        refusals += 1;  // the short array
        layOut(v);
      }
      giveSurface();
      running = true;
      clock = 0;
      paused = false;
      // As the headless runner does before its script.
      running = AppActivity.nativeFrame(0);
      boolean intruded = !full;
      for (int i = 0; i < script.size(); i++) {
        play(script.subList(i, i + 1));
        if (!intruded && script.get(i).startsWith("shot")) {
          intrude();
          intruded = true;
        }
      }
      if (full) manyFingersAndBadCalls();
      AppActivity.nativeStop();
      surface = null;
      if (full) {
        check(!AppActivity.nativeFrame(FRAME), "nativeFrame obeyed after the game was stopped");
        refusals += 2;  // the frames before start and after stop
      }
    } finally {
      try (Stream<Path> files = Files.walk(writable)) {
        files.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
      }
    }
  }

  // Several fingers in one event, then calls the library must turn down without harm.
  void manyFingersAndBadCalls() {
    int[] ids = {3, 4, 5};
    float[] xy = {viewX(100), viewY(500), viewX(400), viewY(500), 5, 5};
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

  void onGameThread(List<String> script, View v) throws Exception {
    Exception[] thrown = {null};
    gameThread = new Thread(() -> {
      try {
        game(script, v);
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
    t.full = Boolean.getBoolean("glacette.full");
    List<View> views = new ArrayList<>();
    for (String v : System.getProperty("glacette.views", "").trim().split("\\s+"))
      if (!v.isEmpty()) views.add(View.parse(v));
    t.check(!views.isEmpty(), "no view to play in");

    for (View v : views) {
      t.hostCalls.clear();
      t.onGameThread(script, v);
      t.checkHostCalls(expectedHostCalls);
    }
    if (t.full) {
      t.check(expectedHostCalls.stream().anyMatch(l -> l.endsWith("saveImage"))
                  && expectedHostCalls.stream().anyMatch(l -> l.endsWith("shareImage")),
              "the script reaches no save or share");
      // A second game in the same process, as when the activity is opened again:
      // a new game thread, and no global reference left behind once it stops.
      long globalsBefore = JniGlobals.count();
      t.hostCalls.clear();
      t.onGameThread(script, views.get(0));
      t.checkHostCalls(expectedHostCalls);
      long globalsAfter = JniGlobals.count();
      t.check(globalsAfter == globalsBefore,
              "JNI global references: " + globalsBefore + " before a game, " + globalsAfter + " after it");
    }

    System.out.println("refusals " + t.refusals);
    if (!t.failures.isEmpty()) {
      System.err.println(t.failures.size() + " failure(s)");
      System.exit(1);
    }
    System.out.println("ok: " + views.size() + " view(s), " + expectedHostCalls.size()
                       + " host calls each, screenshots equal");
  }
}
