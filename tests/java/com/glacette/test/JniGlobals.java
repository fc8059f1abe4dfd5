// Counts the JNI global references the VM holds, from a heap dump: HotSpot
// lists each one as a "JNI global" root. No API counts them, and a leak of them
// is invisible to -Xcheck:jni.
package com.glacette.test;

import com.sun.management.HotSpotDiagnosticMXBean;
import java.io.BufferedInputStream;
import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.nio.file.Files;
import java.nio.file.Path;

final class JniGlobals {
  private JniGlobals() {}

  static long count() throws IOException {
    Path dir = Files.createTempDirectory("glacette-heap");
    Path dump = dir.resolve("heap.hprof");
    try {
      ManagementFactory.getPlatformMXBean(HotSpotDiagnosticMXBean.class).dumpHeap(dump.toString(), true);
      try (DataInputStream in = new DataInputStream(new BufferedInputStream(Files.newInputStream(dump), 1 << 16))) {
        return countRoots(in);
      }
    } finally {
      Files.deleteIfExists(dump);
      Files.deleteIfExists(dir);
    }
  }

  private static long countRoots(DataInputStream in) throws IOException {
    while (in.readByte() != 0) {}  // "JAVA PROFILE 1.0.2"
    int id = in.readInt();
    in.readLong();
    long globals = 0;
    while (true) {
      int tag;
      try {
        tag = in.readUnsignedByte();
      } catch (EOFException end) {
        return globals;
      }
      in.readInt();
      long length = in.readInt() & 0xffffffffL;
      if (tag == 0x0c || tag == 0x1c)
        globals += countInHeapDump(in, length, id);
      else
        skip(in, length);
    }
  }

  private static long countInHeapDump(DataInputStream in, long length, int id) throws IOException {
    long globals = 0;
    for (long left = length; left > 0;) {
      int sub = in.readUnsignedByte();
      if (sub == 0x01) globals++;
      left -= 1 + skipSubRecord(in, sub, id);
    }
    return globals;
  }

  // Skips the body of one heap dump record; returns its length in bytes.
  private static long skipSubRecord(DataInputStream in, int sub, int id) throws IOException {
    switch (sub) {
      case 0x01: return skip(in, 2L * id);                       // JNI global: object, reference
      case 0xff: case 0x05: case 0x07: return skip(in, id);      // unknown, sticky class, monitor
      case 0x02: case 0x03: case 0x08: return skip(in, id + 8);  // JNI local, Java frame, thread object
      case 0x04: case 0x06: return skip(in, id + 4);             // native stack, thread block
      case 0x20: return classDump(in, id);
      case 0x21: {                                               // instance: id, stack, class, bytes
        long read = skip(in, 2L * id + 4);
        long bytes = in.readInt() & 0xffffffffL;
        return read + 4 + skip(in, bytes);
      }
      case 0x22: {                                               // object array: id, stack, n, class, n ids
        long read = skip(in, id + 4);
        long n = in.readInt() & 0xffffffffL;
        return read + 4 + skip(in, id + n * id);
      }
      case 0x23: {                                               // primitive array: id, stack, n, type, values
        long read = skip(in, id + 4);
        long n = in.readInt() & 0xffffffffL;
        int type = in.readUnsignedByte();
        return read + 5 + skip(in, n * typeSize(type, id));
      }
      default: throw new IOException("unknown heap dump record 0x" + Integer.toHexString(sub));
    }
  }

  private static long classDump(DataInputStream in, int id) throws IOException {
    // class, stack serial, super, loader, signers, domain, two reserved, instance size
    long read = skip(in, 7L * id + 8);
    int constants = in.readUnsignedShort();
    read += 2;
    for (int i = 0; i < constants; i++) {
      in.readUnsignedShort();
      read += 3 + skip(in, typeSize(in.readUnsignedByte(), id));
    }
    int statics = in.readUnsignedShort();
    read += 2;
    for (int i = 0; i < statics; i++) {
      skip(in, id);
      read += id + 1 + skip(in, typeSize(in.readUnsignedByte(), id));
    }
    int fields = in.readUnsignedShort();
    return read + 2 + skip(in, (long) fields * (id + 1));
  }

  private static int typeSize(int type, int id) throws IOException {
    switch (type) {
      case 2: return id;
      case 4: case 8: return 1;
      case 5: case 9: return 2;
      case 6: case 10: return 4;
      case 7: case 11: return 8;
      default: throw new IOException("unknown field type " + type);
    }
  }

  private static long skip(DataInputStream in, long count) throws IOException {
    for (long n = count; n > 0;) {
      long skipped = in.skip(n);
      if (skipped <= 0) {
        in.readByte();
        skipped = 1;
      }
      n -= skipped;
    }
    return count;
  }
}
