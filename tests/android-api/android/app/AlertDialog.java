package android.app;

public class AlertDialog implements android.content.DialogInterface {
  public static class Builder {
    public Builder(android.content.Context context) {}
    public Builder setTitle(CharSequence title) { return this; }
    public Builder setItems(CharSequence[] items, android.content.DialogInterface.OnClickListener listener) { return this; }
    public Builder setNegativeButton(int textId, android.content.DialogInterface.OnClickListener listener) { return this; }
    public AlertDialog show() { return null; }
  }
}
