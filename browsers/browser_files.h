#pragma once

// The two browser files in the working directory: the list of browsers (zk~allbrowsers.zk,
// 130-byte records: a 30-byte name and a 100-byte path) and the default browser
// (zk~browser.zk, one 120-byte record: a 20-byte name and a 100-byte path).

namespace browser_files {

// Sets the two paths from the working directory, creates missing files empty, and reads the
// list and the default into main_module.
void load_at_start_up();

// Rewrites the list file from main_module (at the confirmed exit). Failures are ignored.
void write_list_file();

}  // namespace browser_files
