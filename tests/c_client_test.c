/* A plain C client of the shared library: the header compiles as C and the
 * exports link and behave without a port. */
#include <stdio.h>
#include <string.h>

#include "brennic.h"

/* Counts failed expectations; main turns any nonzero count into exit status 1. */
static int failures = 0;

static void expect_text(const char* what, const char* got, const char* want) {
    if (strcmp(got, want) != 0) {
        fprintf(stderr, "%s: got \"%s\", want \"%s\"\n", what, got, want);
        ++failures;
    }
}

int main(void) {
    /* Order matters: the last-frame buffer must be empty before any send, and the send below must
       leave its frame there even though no port is open. */
    expect_text("nothing sent yet", BRENNIC_GetLastRawFrameSent(), "");
    expect_text("reply without a port",
                BRENNIC_SendFrameXml("<message msg=\"40\" sourceaddress=\"000001\" destinationaddress=\"000002\"/>"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<message />");
    expect_text("frame sent", BRENNIC_GetLastRawFrameSent(), "BF F4 FF FE FF FF FD FF FF 08 A9 ");
    /* An existing folder and NULL are both expected to return 1, while a path that is not a folder
       returns 0. */
    if (BRENNIC_SetProfilesFolder("Profiles") != 1 || BRENNIC_SetProfilesFolder("/brennic-no-such-folder") != 0 ||
        BRENNIC_SetProfilesFolder(NULL) != 1) {
        fprintf(stderr, "naming the profiles folder: 1 for a folder, 0 for none, 1 for NULL\n");
        ++failures;
    }
    if (BRENNIC_Close() != 0) {
        fprintf(stderr, "close without a port must return 0\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
