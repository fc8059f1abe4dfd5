// The API level a class, method or field of the stand-in Android API was added
// in, as the Android API reference gives it ("Added in API level N" on the
// class's page, developer.android.com/reference/<package path>/<Class>).
// The check over the activity's compiled classes (ApiLevelCheck) reads it: a
// reference to anything newer than minSdk must sit behind a
// Build.VERSION.SDK_INT guard. Every stand-in class and member carries one.
package com.glacette.api;

import java.lang.annotation.ElementType;
import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.lang.annotation.Target;

@Retention(RetentionPolicy.RUNTIME)
@Target({ElementType.TYPE, ElementType.METHOD, ElementType.FIELD, ElementType.CONSTRUCTOR})
public @interface Added {
  int value();
}
