// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { testRuntime } from "../testing/test-runtime";
import { EDIT_NOT_SAVED } from "./flush";
import { createHostFlush } from "./host-flush";

async function hostFlush() {
  const t = await testRuntime();
  const flush = createHostFlush({
    backend: t.runtime.backend,
    unsavedWork: t.runtime.unsavedWork,
    sizes: { writeIfChanged: () => Promise.resolve() },
    preferences: { retryFailed: () => Promise.resolve() },
    clearHostError: () => undefined,
  });
  const create = (id: string) =>
    t.runtime.dispatcher.dispatch(
      "item.create",
      { id, title: "Rent", facets: { body: { folder: "folder:notes-inbox" } }, body: "" },
      { errors: "caller" },
    );
  return { t, flush, create };
}

describe("the host's flush", () => {
  it("reports an edit that was still being written and then refused", async () => {
    const { t, flush, create } = await hostFlush();
    t.failNextSave("The disk is full");
    const edit = create("note:rent");
    await expect(flush()).rejects.toThrow(EDIT_NOT_SAVED);
    expect(await edit).toMatchObject({ ok: false });
  });

  it("leaves alone a refusal its screen showed before the flush began, and passes once edits land", async () => {
    const { t, flush, create } = await hostFlush();
    t.failNextSave("The disk is full");
    expect(await create("note:rent")).toMatchObject({ ok: false });
    const edit = create("note:rent");
    await expect(flush()).resolves.toBeUndefined();
    expect(await edit).toMatchObject({ ok: true });
  });
});
