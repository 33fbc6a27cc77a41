package tidepool.host;

import java.util.ArrayList;
import java.util.List;

// What the recording host was asked, in order, one line per call.
public final class HostLog {
    private static final List<String> lines = new ArrayList<>();

    public static synchronized void record(String line) { lines.add(line); }

    // Everything recorded since the last drain, one call per line.
    public static synchronized String drain() {
        String all = String.join("\n", lines);
        lines.clear();
        return all;
    }
}
