// Android versions the app runs on, checked where an Android SDK cannot be
// installed: every reference of the activity's compiled classes to the
// Android API must be to something that exists on every version from minSdk
// up, or sit where only newer versions go, behind a Build.VERSION.SDK_INT test.
//
// The stand-in Android API (tests/android-api) records the level each class,
// method and field was added in (@Added, from the Android API reference). This
// reads the class files themselves (a small reader of the JVM's class-file
// format, as javac wrote them) and follows, in each method, the code a test of
// SDK_INT against a constant leads to:
//   if (Build.VERSION.SDK_INT >= N) { only here is level N sure }
//   if (Build.VERSION.SDK_INT < N) { ... } else { only here }
//   if (Build.VERSION.SDK_INT < N) return; ...from here to the method's end
// A private method or a lambda is reached at the lowest level of the places
// that call or create it, and a class of the app at the lowest level of the
// places that use it, so a helper class used only behind a test may use what
// the test allows. The activities the manifest names are reached at minSdk.
// A reference to the API that the stand-in does not record fails too: a level
// must be looked up before the call can be made.
//
// The java.* classes the activity uses are Android's too, and some of their
// members are newer than others (java.nio.file, java.time, File.toPath: 26):
// tests/android-api/java-levels.txt records them the same way.
//
// Arguments: CLASSES (the activity compiled with the stand-in) BUILD_GRADLE
// MANIFEST JAVA_LEVELS. Prints each fault and exits 1; prints the references checked.
package com.glacette.test;

import java.io.DataInputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.lang.reflect.AnnotatedElement;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

public final class ApiLevelCheck {
  static final int UNREACHED = Integer.MAX_VALUE;
  static final String APP = "com/glacette/game/";
  static final String SDK_INT = "android/os/Build$VERSION.SDK_INT:I";

  // --- the class-file format, as much of it as references and branches need ---------

  static final class Ref {
    final int tag;  // 7 class, 9 field, 10 method, 11 interface method, 18 invokedynamic, 15 method handle
    final String owner, name, descriptor;
    final int bootstrap;

    Ref(int tag, String owner, String name, String descriptor, int bootstrap) {
      this.tag = tag;
      this.owner = owner;
      this.name = name;
      this.descriptor = descriptor;
      this.bootstrap = bootstrap;
    }
  }

  static final class Site {
    final int pc;
    final Ref ref;

    Site(int pc, Ref ref) {
      this.pc = pc;
      this.ref = ref;
    }
  }

  static final class MethodInfo {
    final ClassInfo owner;
    final String name, descriptor;
    final int access;
    byte[] code = new byte[0];
    final List<Site> sites = new ArrayList<>();
    // Per instruction offset, the level the code there is sure of (0: nothing).
    int[] guard = new int[0];
    int reached = UNREACHED;

    MethodInfo(ClassInfo owner, String name, String descriptor, int access) {
      this.owner = owner;
      this.name = name;
      this.descriptor = descriptor;
      this.access = access;
    }

    boolean isPrivate() { return (access & 0x0002) != 0; }
    String where() { return owner.name.replace('/', '.') + "." + name; }
  }

  static final class ClassInfo {
    String name, superName;
    final List<String> interfaces = new ArrayList<>();
    final List<MethodInfo> methods = new ArrayList<>();
    Object[] pool;
    int[] tags;
    final List<Ref[]> bootstrapArgs = new ArrayList<>();
    int reached = UNREACHED;
  }

  static ClassInfo read(Path file) throws IOException {
    try (DataInputStream in = new DataInputStream(new FileInputStream(file.toFile()))) {
      ClassInfo c = new ClassInfo();
      if (in.readInt() != 0xCAFEBABE) throw new IOException(file + " is not a class file");
      in.readUnsignedShort();
      in.readUnsignedShort();
      int count = in.readUnsignedShort();
      Object[] pool = new Object[count];
      int[] tags = new int[count];
      int[][] links = new int[count][];
      for (int i = 1; i < count; i++) {
        int tag = in.readUnsignedByte();
        tags[i] = tag;
        switch (tag) {
          case 1: pool[i] = in.readUTF(); break;
          case 3: case 4: in.readInt(); break;
          case 5: case 6: in.readLong(); i++; break;
          case 7: case 8: case 16: case 19: case 20: links[i] = new int[] {in.readUnsignedShort()}; break;
          case 9: case 10: case 11: case 12: case 17: case 18:
            links[i] = new int[] {in.readUnsignedShort(), in.readUnsignedShort()};
            break;
          case 15: links[i] = new int[] {in.readUnsignedByte(), in.readUnsignedShort()}; break;
          default: throw new IOException(file + ": constant tag " + tag);
        }
      }
      for (int i = 1; i < count; i++) {
        switch (tags[i]) {
          case 7: pool[i] = new Ref(7, (String) pool[links[i][0]], null, null, -1); break;
          case 9: case 10: case 11: {
            String owner = (String) pool[links[links[i][0]][0]];
            int[] nt = links[links[i][1]];
            pool[i] = new Ref(tags[i], owner, (String) pool[nt[0]], (String) pool[nt[1]], -1);
            break;
          }
          case 18: {
            int[] nt = links[links[i][1]];
            pool[i] = new Ref(18, null, (String) pool[nt[0]], (String) pool[nt[1]], links[i][0]);
            break;
          }
          default: break;
        }
      }
      // Method handles name their member's reference.
      for (int i = 1; i < count; i++)
        if (tags[i] == 15) {
          Ref member = (Ref) pool[links[i][1]];
          pool[i] = new Ref(15, member.owner, member.name, member.descriptor, -1);
        }
      c.pool = pool;
      c.tags = tags;
      in.readUnsignedShort();
      c.name = ((Ref) pool[in.readUnsignedShort()]).owner;
      int superIndex = in.readUnsignedShort();
      c.superName = superIndex == 0 ? null : ((Ref) pool[superIndex]).owner;
      int interfaces = in.readUnsignedShort();
      for (int i = 0; i < interfaces; i++) c.interfaces.add(((Ref) pool[in.readUnsignedShort()]).owner);
      int fields = in.readUnsignedShort();
      for (int i = 0; i < fields; i++) {
        in.readUnsignedShort();
        in.readUnsignedShort();
        in.readUnsignedShort();
        skipAttributes(in);
      }
      int methods = in.readUnsignedShort();
      for (int i = 0; i < methods; i++) {
        int access = in.readUnsignedShort();
        MethodInfo m = new MethodInfo(c, (String) pool[in.readUnsignedShort()], (String) pool[in.readUnsignedShort()],
                                      access);
        int attributes = in.readUnsignedShort();
        for (int a = 0; a < attributes; a++) {
          String name = (String) pool[in.readUnsignedShort()];
          int length = in.readInt();
          if (name.equals("Code")) {
            in.readUnsignedShort();
            in.readUnsignedShort();
            m.code = new byte[in.readInt()];
            in.readFully(m.code);
            in.skipBytes(in.readUnsignedShort() * 8);
            skipAttributes(in);
          } else {
            in.skipBytes(length);
          }
        }
        c.methods.add(m);
      }
      int attributes = in.readUnsignedShort();
      for (int a = 0; a < attributes; a++) {
        String name = (String) pool[in.readUnsignedShort()];
        int length = in.readInt();
        if (name.equals("BootstrapMethods")) {
          int n = in.readUnsignedShort();
          for (int b = 0; b < n; b++) {
            in.readUnsignedShort();
            int args = in.readUnsignedShort();
            Ref[] refs = new Ref[args];
            for (int k = 0; k < args; k++) {
              Object arg = pool[in.readUnsignedShort()];
              refs[k] = arg instanceof Ref ? (Ref) arg : null;
            }
            c.bootstrapArgs.add(refs);
          }
        } else {
          in.skipBytes(length);
        }
      }
      return c;
    }
  }

  static void skipAttributes(DataInputStream in) throws IOException {
    int n = in.readUnsignedShort();
    for (int i = 0; i < n; i++) {
      in.readUnsignedShort();
      in.skipBytes(in.readInt());
    }
  }

  // --- walking the code -------------------------------------------------------------

  static int u2(byte[] b, int i) { return (b[i] & 0xff) << 8 | (b[i + 1] & 0xff); }
  static int s2(byte[] b, int i) { return (short) u2(b, i); }
  static int s4(byte[] b, int i) { return u2(b, i) << 16 | u2(b, i + 2); }

  // The length of the instruction at pc.
  static int length(byte[] code, int pc) {
    int op = code[pc] & 0xff;
    switch (op) {
      case 0x10: case 0x12: case 0x15: case 0x16: case 0x17: case 0x18: case 0x19:
      case 0x36: case 0x37: case 0x38: case 0x39: case 0x3a: case 0xa9: case 0xbc:
        return 2;
      case 0x11: case 0x13: case 0x14: case 0x84: case 0xb2: case 0xb3: case 0xb4: case 0xb5:
      case 0xb6: case 0xb7: case 0xb8: case 0xbb: case 0xbd: case 0xc0: case 0xc1: case 0xc6: case 0xc7:
        return 3;
      case 0xc5: return 4;
      case 0xb9: case 0xba: case 0xc8: case 0xc9: return 5;
      case 0xc4: return (code[pc + 1] & 0xff) == 0x84 ? 6 : 4;
      case 0xaa: {
        int p = (pc + 4) & ~3;
        int low = s4(code, p + 4), high = s4(code, p + 8);
        return p - pc + 12 + 4 * (high - low + 1);
      }
      case 0xab: {
        int p = (pc + 4) & ~3;
        return p - pc + 8 + 8 * s4(code, p + 4);
      }
      default:
        if (op >= 0x99 && op <= 0xa8) return 3;
        return 1;
    }
  }

  static boolean isReturnOrThrow(int op) { return (op >= 0xac && op <= 0xb1) || op == 0xbf; }

  // The constant an instruction pushes, or null when it pushes none we know.
  static Integer pushed(byte[] code, int pc) {
    int op = code[pc] & 0xff;
    if (op >= 0x02 && op <= 0x08) return op - 0x03;
    if (op == 0x10) return (int) code[pc + 1];
    if (op == 0x11) return s2(code, pc + 1);
    return null;
  }

  static void analyse(MethodInfo m) {
    byte[] code = m.code;
    m.guard = new int[code.length + 1];
    List<Integer> starts = new ArrayList<>();
    for (int pc = 0; pc < code.length; pc += length(code, pc)) starts.add(pc);
    for (int i = 0; i < starts.size(); i++) {
      int pc = starts.get(i), op = code[pc] & 0xff;
      if (op == 0xb2 || op == 0xb3 || op == 0xb4 || op == 0xb5 || op == 0xb6 || op == 0xb7 || op == 0xb8
          || op == 0xb9 || op == 0xba || op == 0xbb || op == 0xbd || op == 0xc0 || op == 0xc1 || op == 0xc5
          || op == 0x12 || op == 0x13) {
        int index = op == 0x12 ? code[pc + 1] & 0xff : u2(code, pc + 1);
        Object entry = m.owner.pool[index];
        if (entry instanceof Ref) m.sites.add(new Site(pc, (Ref) entry));
      }
    }
    // Guards: getstatic SDK_INT, a constant, a comparison branching forward.
    for (int i = 0; i + 2 < starts.size(); i++) {
      int a = starts.get(i), b = starts.get(i + 1), c = starts.get(i + 2);
      if ((code[a] & 0xff) != 0xb2) continue;
      Ref field = (Ref) m.owner.pool[u2(code, a + 1)];
      if (!SDK_INT.equals(field.owner + "." + field.name + ":" + field.descriptor)) continue;
      Integer n = pushed(code, b);
      int op = code[c] & 0xff;
      if (n == null || op < 0x9f || op > 0xa4) continue;
      int after = c + 3, target = c + s2(code, c + 1);
      if (target <= after) continue;
      int from, to, level;
      switch (op) {
        case 0xa1: from = after; to = target; level = n; break;          // if_icmplt: the block is SDK_INT >= n
        case 0xa4: from = after; to = target; level = n + 1; break;      // if_icmple: the block is SDK_INT > n
        case 0xa2: case 0xa3: {                                           // if_icmpge / if_icmpgt: the else
          level = op == 0xa2 ? n : n + 1;
          int last = -1;
          for (int s : starts) if (s < target) last = s;
          int lastOp = code[last] & 0xff;
          from = target;
          if (lastOp == 0xa7 && last + s2(code, last + 1) > target) to = last + s2(code, last + 1);
          else if (isReturnOrThrow(lastOp)) to = code.length;
          else continue;
          break;
        }
        default: continue;
      }
      for (int pc = from; pc < to; pc++) m.guard[pc] = Math.max(m.guard[pc], level);
    }
  }

  // --- levels from the stand-in -------------------------------------------------------

  final ClassLoader api;
  final Class<?> added;
  final java.lang.reflect.Method value;
  final List<String> faults = new ArrayList<>();
  final TreeSet<String> checked = new TreeSet<>();

  // java.* levels: "owner" or "owner.member" to its level (tests/android-api/java-levels.txt).
  final Map<String, Integer> javaLevels = new HashMap<>();

  ApiLevelCheck(Path classes, Path javaLevelsFile) throws Exception {
    for (String line : Files.readAllLines(javaLevelsFile)) {
      String t = line.strip();
      if (t.isEmpty() || t.startsWith("#")) continue;
      String[] w = t.split("\\s+");
      javaLevels.put(w[0], Integer.parseInt(w[1]));
    }
    // Only the compiled activity and the stand-in, never the test classes of the same names.
    api = new URLClassLoader(new URL[] {classes.toUri().toURL()}, ClassLoader.getPlatformClassLoader());
    added = api.loadClass("com.glacette.api.Added");
    value = added.getMethod("value");
  }

  @SuppressWarnings("unchecked")
  Integer levelOf(AnnotatedElement e) throws Exception {
    Object a = e.getAnnotation((Class<java.lang.annotation.Annotation>) added);
    return a == null ? null : (Integer) value.invoke(a);
  }

  static boolean isApi(String internalName) {
    return internalName != null && (internalName.startsWith("android/") || internalName.startsWith("androidx/"));
  }

  static boolean isJava(String internalName) {
    return internalName != null && (internalName.startsWith("java/") || internalName.startsWith("javax/"));
  }

  // The level of a java.* reference, or null (after a fault) when none is recorded.
  Integer javaLevel(String owner, String member, String what) {
    Integer level = member == null ? null : javaLevels.get(owner + "." + member);
    if (level == null) level = javaLevels.get(owner);
    if (level == null)
      faults.add(what + ": " + owner + (member == null ? "" : "." + member)
                 + " has no recorded API level (tests/android-api/java-levels.txt)");
    return level;
  }

  static String descriptorOf(Class<?> t) {
    if (t == void.class) return "V";
    if (t.isPrimitive())
      return String.valueOf("ZBCSIJFD".charAt(List.of(boolean.class, byte.class, char.class, short.class, int.class,
                                                      long.class, float.class, double.class).indexOf(t)));
    if (t.isArray()) return "[" + descriptorOf(t.getComponentType());
    return "L" + t.getName().replace('.', '/') + ";";
  }

  static String descriptorOf(Class<?>[] params, Class<?> result) {
    StringBuilder s = new StringBuilder("(");
    for (Class<?> p : params) s.append(descriptorOf(p));
    return s.append(")").append(descriptorOf(result)).toString();
  }

  // The member a reference resolves to, searched from its owner up, as the VM does.
  AnnotatedElement member(Class<?> owner, Ref r) {
    for (Class<?> k = owner; k != null; k = k.getSuperclass()) {
      AnnotatedElement found = declared(k, r);
      if (found != null) return found;
      for (Class<?> i : k.getInterfaces()) {
        found = member(i, r);
        if (found != null) return found;
      }
    }
    return null;
  }

  static AnnotatedElement declared(Class<?> k, Ref r) {
    if (r.tag == 9) {
      for (Field f : k.getDeclaredFields())
        if (f.getName().equals(r.name) && descriptorOf(f.getType()).equals(r.descriptor)) return f;
      return null;
    }
    if (r.name.equals("<init>")) {
      for (Constructor<?> c : k.getDeclaredConstructors())
        if (descriptorOf(c.getParameterTypes(), void.class).equals(r.descriptor)) return c;
      return null;
    }
    for (Method m : k.getDeclaredMethods())
      if (m.getName().equals(r.name) && descriptorOf(m.getParameterTypes(), m.getReturnType()).equals(r.descriptor))
        return m;
    return null;
  }

  static Class<?> declaringClass(AnnotatedElement e) {
    if (e instanceof Field) return ((Field) e).getDeclaringClass();
    if (e instanceof Method) return ((Method) e).getDeclaringClass();
    return ((Constructor<?>) e).getDeclaringClass();
  }

  // The level a class of the API needs, with the classes it is nested in.
  Integer classLevel(String internalName, String what) throws Exception {
    Class<?> k;
    try {
      k = Class.forName(internalName.replace('/', '.'), false, api);
    } catch (ClassNotFoundException e) {
      faults.add(what + ": " + internalName + " is not in the stand-in API");
      return null;
    }
    int level = 0;
    for (Class<?> c = k; c != null; c = c.getEnclosingClass()) {
      if (!isApi(c.getName().replace('.', '/'))) break;
      Integer l = levelOf(c);
      if (l == null) {
        faults.add(what + ": the stand-in records no API level for " + c.getName());
        return null;
      }
      level = Math.max(level, l);
    }
    return level;
  }

  // The level a reference needs, or null (after a fault) when none is recorded.
  Integer needed(Ref r, String what) throws Exception {
    if (r.tag == 7) return isApi(arrayElement(r.owner)) ? classLevel(arrayElement(r.owner), what) : 0;
    if (r.owner == null || r.owner.startsWith("[")) return 0;
    Class<?> owner;
    try {
      owner = Class.forName(r.owner.replace('/', '.'), false, api);
    } catch (ClassNotFoundException e) {
      if (isApi(r.owner)) faults.add(what + ": " + r.owner + " is not in the stand-in API");
      return isApi(r.owner) ? null : 0;
    }
    AnnotatedElement m = member(owner, r);
    if (m == null) {
      if (isApi(r.owner)) faults.add(what + ": " + r.owner + "." + r.name + r.descriptor + " is not in the stand-in API");
      return isApi(r.owner) ? null : 0;
    }
    String declaring = declaringClass(m).getName().replace('.', '/');
    if (!isApi(declaring)) return 0;
    Integer own = levelOf(m);
    if (own == null) {
      faults.add(what + ": the stand-in records no API level for " + declaring + "." + r.name);
      return null;
    }
    Integer cls = classLevel(declaring, what);
    return cls == null ? null : Math.max(own, cls);
  }

  static String arrayElement(String name) {
    String n = name;
    while (n.startsWith("[")) n = n.substring(1);
    if (n.startsWith("L") && n.endsWith(";")) n = n.substring(1, n.length() - 1);
    return n;
  }

  // --- the app's classes, how far each is reached, and the check ---------------------

  void run(Path classes, int minSdk, List<String> roots) throws Exception {
    Map<String, ClassInfo> app = new HashMap<>();
    try (Stream<Path> files = Files.walk(classes.resolve(APP))) {
      for (Path f : (Iterable<Path>) files.filter(p -> p.toString().endsWith(".class"))::iterator) {
        ClassInfo c = read(f);
        // The build generates R; its fields are constants javac folds away.
        if (c.name.equals(APP + "R") || c.name.startsWith(APP + "R$")) continue;
        app.put(c.name, c);
      }
    }
    for (ClassInfo c : app.values())
      for (MethodInfo m : c.methods) analyse(m);
    for (String root : roots) {
      ClassInfo c = app.get(root);
      if (c == null) faults.add("the manifest names " + root + ", which is not compiled");
      else c.reached = minSdk;
    }
    // Levels only fall, so this ends.
    for (boolean changed = true; changed;) {
      changed = false;
      for (ClassInfo c : app.values())
        for (MethodInfo m : c.methods) {
          int before = m.reached;
          if ((!m.isPrivate() || m.name.equals("<clinit>")) && c.reached < m.reached) m.reached = c.reached;
          if (m.reached != before) changed = true;
        }
      for (ClassInfo c : app.values())
        for (MethodInfo m : c.methods) {
          if (m.reached == UNREACHED) continue;
          for (Site s : m.sites) {
            int at = Math.max(m.reached, m.guard[s.pc]);
            List<Ref> targets = new ArrayList<>();
            targets.add(s.ref);
            if (s.ref.tag == 18 && s.ref.bootstrap < c.bootstrapArgs.size())
              for (Ref arg : c.bootstrapArgs.get(s.ref.bootstrap))
                if (arg != null && arg.tag == 15) targets.add(arg);
            for (Ref t : targets) {
              String owner = t.tag == 18 ? null : arrayElement(t.owner);
              ClassInfo used = owner == null ? null : app.get(owner);
              if (used == null) continue;
              if (used != c && at < used.reached) {
                used.reached = at;
                changed = true;
              }
              if (t.tag != 7 && t.name != null)
                for (MethodInfo callee : used.methods)
                  if (callee.isPrivate() && callee.name.equals(t.name) && callee.descriptor.equals(t.descriptor)
                      && at < callee.reached) {
                    callee.reached = at;
                    changed = true;
                  }
            }
          }
        }
    }
    for (ClassInfo c : app.values()) {
      if (c.reached == UNREACHED) continue;
      List<String> supers = new ArrayList<>(c.interfaces);
      if (c.superName != null) supers.add(c.superName);
      for (String s : supers) {
        if (!isApi(s)) continue;
        Integer level = classLevel(s, c.name.replace('/', '.'));
        if (level != null && level > c.reached)
          faults.add(c.name.replace('/', '.') + " extends or implements " + s + " (API " + level
                     + "), but is reached at API " + c.reached);
      }
      for (MethodInfo m : c.methods) {
        if (m.reached == UNREACHED) continue;
        for (Site s : m.sites) {
          Ref r = s.ref;
          int at = Math.max(m.reached, m.guard[s.pc]);
          List<String> names = new ArrayList<>();
          List<Integer> levels = new ArrayList<>();
          if (r.tag == 18) {
            // A lambda's type: the interface its descriptor returns.
            String type = r.descriptor.substring(r.descriptor.indexOf(')') + 1);
            if (type.startsWith("L") && isApi(arrayElement(type))) {
              names.add(arrayElement(type));
              levels.add(classLevel(arrayElement(type), m.where()));
            }
          } else {
            String owner = arrayElement(r.owner);
            if (isJava(owner)) {
              names.add(r.tag == 7 ? owner : owner + "." + r.name);
              levels.add(javaLevel(owner, r.tag == 7 ? null : r.name, m.where()));
            } else {
              if (!isApi(owner) && (app.containsKey(owner) || !owner.contains("/")))
                if (r.tag == 7 || !isApi(superChain(owner))) continue;
              if (r.owner.startsWith("[")) continue;
              names.add(r.tag == 7 ? owner : owner + "." + r.name);
              levels.add(needed(r, m.where()));
            }
          }
          for (int i = 0; i < names.size(); i++) {
            Integer level = levels.get(i);
            if (level == null || level == 0) continue;
            checked.add(names.get(i) + " (API " + level + ")");
            if (level > at)
              faults.add(m.where() + ": " + names.get(i) + " is API " + level + ", but this code runs from API " + at
                         + (m.reached < level ? " (put it behind if (Build.VERSION.SDK_INT >= " + level + "))" : ""));
          }
        }
      }
    }
  }

  // For a reference through an app class to an inherited member: whether the
  // chain reaches the API (any answer other than null means "look it up").
  String superChain(String owner) {
    try {
      Class<?> k = Class.forName(owner.replace('/', '.'), false, api);
      for (; k != null; k = k.getSuperclass())
        if (isApi(k.getName().replace('.', '/'))) return k.getName().replace('.', '/');
    } catch (ClassNotFoundException e) {
      return null;
    }
    return null;
  }

  static int minSdk(Path gradle) throws IOException {
    Matcher m = Pattern.compile("(?m)^\\s*minSdk\\s*(?:=\\s*)?(\\d+)").matcher(Files.readString(gradle));
    if (!m.find()) throw new IOException("no minSdk in " + gradle);
    return Integer.parseInt(m.group(1));
  }

  // The activities, services and the rest the manifest names: the system makes them.
  static List<String> roots(Path manifest) throws IOException {
    List<String> out = new ArrayList<>();
    Matcher m = Pattern.compile("<(activity|service|receiver)\\b[^>]*android:name=\"([^\"]+)\"")
                    .matcher(Files.readString(manifest));
    while (m.find()) {
      String name = m.group(2);
      if (name.startsWith(".")) name = "com.glacette.game" + name;
      out.add(name.replace('.', '/'));
    }
    return out;
  }

  public static void main(String[] args) throws Exception {
    Path classes = Path.of(args[0]);
    int minSdk = minSdk(Path.of(args[1]));
    ApiLevelCheck check = new ApiLevelCheck(classes, Path.of(args[3]));
    check.everyEntryHasALevel(classes);
    check.run(classes, minSdk, roots(Path.of(args[2])));
    for (String f : new TreeSet<>(check.faults)) System.err.println("FAIL: " + f);
    if (!check.faults.isEmpty()) System.exit(1);
    System.out.println("ok: minSdk " + minSdk + "; every reference newer than it is guarded:");
    for (String c : check.checked) System.out.println("  " + c);
  }

  // Every class and member of the stand-in carries its level, so that what the
  // activity starts to use next has one to be checked against.
  void everyEntryHasALevel(Path classes) throws Exception {
    for (String top : List.of("android", "androidx")) {
      Path dir = classes.resolve(top);
      if (!Files.isDirectory(dir)) continue;
      try (Stream<Path> files = Files.walk(dir)) {
        for (Path f : (Iterable<Path>) files.filter(p -> p.toString().endsWith(".class"))::iterator) {
          String name = classes.relativize(f).toString().replace(File.separatorChar, '.');
          Class<?> k = Class.forName(name.substring(0, name.length() - ".class".length()), false, api);
          if (k.isAnonymousClass() || k.isSynthetic()) continue;
          if (levelOf(k) == null) faults.add("the stand-in records no API level for " + k.getName());
          List<AnnotatedElement> members = new ArrayList<>(List.of(k.getDeclaredFields()));
          members.addAll(List.of(k.getDeclaredMethods()));
          // An implicit constructor cannot carry a level; the activity makes none of these.
          for (Constructor<?> c : k.getDeclaredConstructors()) if (c.getParameterCount() > 0) members.add(c);
          for (AnnotatedElement m : members) {
            int mod = m instanceof Field ? ((Field) m).getModifiers()
                      : m instanceof Method ? ((Method) m).getModifiers() : ((Constructor<?>) m).getModifiers();
            boolean synthetic = m instanceof Field ? ((Field) m).isSynthetic()
                                : m instanceof Method ? ((Method) m).isSynthetic() : ((Constructor<?>) m).isSynthetic();
            if (synthetic || java.lang.reflect.Modifier.isPrivate(mod)) continue;
            if (levelOf(m) == null) faults.add("the stand-in records no API level for " + k.getName() + "." + m);
          }
        }
      }
    }
  }
}
