import { describe, expect, it } from "vitest";
import { makeState } from "../store/records/state";
import type { Change, VaultRecord } from "../store/types";
import { encodeBase64 } from "./base64";
import type { Notebook, Revision } from "./notebook";
import { applyNotebookOp, isNotebookOp, notebookAtCommit } from "./notebook-commit";
import { captureRevisions } from "./revisions";
import { noteRecord } from "../store/test-support";

const MIB = 1024 * 1024;
const rec = (id: string, fields: Partial<VaultRecord> = {}) => noteRecord(id, "Rent", fields);
const state = makeState(
  [rec("note:a"), rec("note:b"), rec("todo:t", { body: undefined, task: { status: "todo", done: null } })],
  [["note:a", "memo"]],
  1,
);
const zeros = (size: number) =>
  "A".repeat(Math.floor(size / 3) * 4) + (size % 3 === 1 ? "AA==" : size % 3 === 2 ? "AAA=" : "");
const file = (id: string, note = "note:a", fields: Record<string, unknown> = {}) => ({
  id,
  note,
  name: "r.pdf",
  mime: "application/pdf",
  added: "2026-03-01T10:00:00",
  size: 2,
  data: encodeBase64(new Uint8Array([7, 8])),
  ...fields,
});
const empty = (): Notebook => ({ attachments: [], history: [], templates: [], views: [] });

describe("applyNotebookOp", () => {
  it("stores an attachment at the end, replacing one with its id, without touching the stored notebook", () => {
    const stored = { ...empty(), attachments: [file("x"), file("y")] };
    const next = applyNotebookOp(
      stored,
      "vanta.asset.put",
      { id: "note:a", attachment: file("x", "note:a", { name: "new.pdf" }) },
      state,
    );
    expect(next.attachments.map((a) => `${a.id}:${a.name}`)).toEqual(["y:r.pdf", "x:new.pdf"]);
    expect(stored.attachments.map((a) => a.id)).toEqual(["x", "y"]);
  });

  it("reads an absent notebook as empty", () => {
    expect(
      applyNotebookOp(
        undefined,
        "vanta.template.put",
        { template: { id: "t1", name: "Bank", body: "{}" } },
        state,
      ).templates,
    ).toEqual([{ id: "t1", name: "Bank", body: "{}" }]);
  });

  it.each([
    [
      "a put for a missing note",
      "vanta.asset.put",
      { id: "note:gone", attachment: file("x", "note:gone") },
      "Note not found",
    ],
    [
      "a put for a todo without a body",
      "vanta.asset.put",
      { id: "todo:t", attachment: file("x", "todo:t") },
      "Note not found",
    ],
    [
      "a file of another note",
      "vanta.asset.put",
      { id: "note:a", attachment: file("x", "note:b") },
      "Attachment belongs to another note",
    ],
    [
      "a file whose id belongs to another note",
      "vanta.asset.put",
      { id: "note:b", attachment: file("held", "note:b") },
      "Attachment belongs to another note",
    ],
    [
      "a 9 MiB file",
      "vanta.asset.put",
      { id: "note:a", attachment: file("x", "note:a", { size: 9 * MIB, data: zeros(9 * MIB) }) },
      "Invalid attachment (maximum 8 MiB per file)",
    ],
    [
      "a 7 MiB file on top of 28 MiB",
      "vanta.asset.put",
      { id: "note:a", attachment: file("x", "note:a", { size: 7 * MIB, data: zeros(7 * MIB) }) },
      "Attachments exceed the 32 MiB vault allowance. Remove an attachment first.",
    ],
    [
      "removing a file of another note",
      "vanta.asset.remove",
      { id: "note:b", attachmentId: "held" },
      "Attachment not found",
    ],
    [
      "removing a missing file",
      "vanta.asset.remove",
      { id: "note:a", attachmentId: "nope" },
      "Attachment not found",
    ],
    ["an unknown asset operation", "vanta.asset.copy", { id: "note:a" }, "Unknown attachment operation"],
    ["an unknown notebook operation", "vanta.shelf.put", {}, "Unknown notebook operation"],
    ["an unknown bookmark change", "vanta.bookmark.change", { op: "rename" }, "Unknown notebook operation"],
    [
      "an invalid template",
      "vanta.template.put",
      { template: { id: "t", name: "", body: "" } },
      "Invalid template",
    ],
    ["an invalid view", "vanta.view.put", { view: { id: "v", name: "V" } }, "Invalid saved view"],
  ])("refuses %s", (_label, op, args, message) => {
    const stored = {
      ...empty(),
      attachments: [
        file("held", "note:a"),
        ...[1, 2, 3, 4].map((i) => file(`big${i}`, "note:a", { size: 7 * MIB, data: zeros(7 * MIB) })),
      ],
    };
    expect(() => applyNotebookOp(stored, op, args, state)).toThrow(new Error(message));
  });

  it.each([
    [
      "removes a file",
      "vanta.asset.remove",
      { id: "note:a", attachmentId: "x" },
      (nb: Notebook) => nb.attachments.map((a) => a.id),
      ["y"],
    ],
    [
      "replaces a template in place",
      "vanta.template.put",
      { template: { id: "t1", name: "New", body: "" } },
      (nb: Notebook) => nb.templates.map((t) => t.name),
      ["New", "T2"],
    ],
    [
      "removes a template",
      "vanta.template.remove",
      { id: "t1" },
      (nb: Notebook) => nb.templates.map((t) => t.id),
      ["t2"],
    ],
    [
      "ignores removing a missing template",
      "vanta.template.remove",
      { id: "zz" },
      (nb: Notebook) => nb.templates.length,
      2,
    ],
    [
      "stores a view",
      "vanta.view.put",
      { view: { id: "v", name: "V", query: "", folder: "", pinned: true, sort: "title" } },
      (nb: Notebook) => nb.views.map((v) => v.id),
      ["v"],
    ],
    [
      "ignores removing a missing view",
      "vanta.view.remove",
      { id: "zz" },
      (nb: Notebook) => nb.views.length,
      0,
    ],
    [
      "puts a bookmark",
      "vanta.bookmark.change",
      { op: "put", bookmark: { id: "b", parent: null, label: "", kind: "note", target: "note:a" } },
      (nb: Notebook) => nb.bookmarks?.length,
      1,
    ],
    [
      "batch-removes bookmarks",
      "vanta.bookmark.batch",
      { ids: ["g"], action: "remove", parent: null },
      (nb: Notebook) => nb.bookmarks?.length,
      0,
    ],
  ])("%s", (_label, op, args, read, expected) => {
    const stored = {
      ...empty(),
      attachments: [file("x"), file("y")],
      templates: [
        { id: "t1", name: "T1", body: "" },
        { id: "t2", name: "T2", body: "" },
      ],
      ...(op === "vanta.bookmark.batch"
        ? { bookmarks: [{ id: "g", parent: null, label: "G", kind: "group" }] }
        : {}),
    } as Notebook;
    expect(read(applyNotebookOp(stored, op, args, state))).toEqual(expected);
  });

  it("knows the notebook family", () => {
    expect(
      ["vanta.asset.put", "vanta.bookmark.batch", "vanta.tree.place", "body.set"].map(isNotebookOp),
    ).toEqual([true, true, false, false]);
  });
});

const rev = (note: string, at: string, body: string, id = `${note}@${at}`): Revision => ({
  id,
  note,
  title: "Rent",
  body,
  at,
});
const write = (id: string, before: string | null, after: string | null) => ({ id, before, after });

describe("captureRevisions", () => {
  const capture = (history: Revision[], at: string, ...writes: ReturnType<typeof write>[]) =>
    captureRevisions(history, writes, () => "Rent", "tx", at);

  it("keeps only the text from before a burst of edits within five minutes", () => {
    const first = capture([], "2026-03-01T10:00:00", write("note:a", "v1", "v2"));
    expect(first.history).toEqual([
      { id: "tx:0", note: "note:a", title: "Rent", body: "v1", at: "2026-03-01T10:00:00" },
    ]);
    const second = capture(first.history, "2026-03-01T10:02:00", write("note:a", "v2", "v3"));
    expect(second).toEqual({ history: first.history, captured: false });
    const later = capture(first.history, "2026-03-01T10:06:00", write("note:a", "v2", "v3"));
    expect(later.history.map((r) => r.body)).toEqual(["v1", "v2"]);
    expect(later.history[1]!.id).toBe("tx:1");
  });

  it("keeps the replaced text when an earlier text is put back inside the five minutes", () => {
    const out = capture(
      [rev("note:a", "2026-03-01T10:00:00", "v1")],
      "2026-03-01T10:01:00",
      write("note:a", "v2", "v1"),
    );
    expect(out.history.map((r) => r.body)).toEqual(["v1", "v2"]);
  });

  it("keeps nothing for a new note, a removed body or an unchanged text", () => {
    expect(
      capture(
        [],
        "2026-03-01T10:00:00",
        write("note:a", null, "x"),
        write("note:b", "y", null),
        write("note:c", "z", "z"),
      ).captured,
    ).toBe(false);
  });

  it("keeps no revision of an empty memo, so the change after its first text is kept", () => {
    const first = capture([], "2026-03-01T10:00:00", write("note:a", "", "first"));
    expect(first).toEqual({ history: [], captured: false });
    const next = capture(first.history, "2026-03-01T10:00:05", write("note:a", "first", "second"));
    expect(next.history.map((r) => r.body)).toEqual(["first"]);
  });

  it("drops the note's oldest revision at the 21st, and other notes' oldest beyond 400", () => {
    const own = Array.from({ length: 20 }, (_, i) =>
      rev("note:a", `2026-01-${String(i + 1).padStart(2, "0")}T10:00:00`, `a${i}`),
    );
    const out = capture(
      [rev("note:b", "2025-12-01T00:00:00", "b0"), ...own],
      "2026-03-01T10:00:00",
      write("note:a", "cur", "next"),
    );
    expect(out.history.filter((r) => r.note === "note:a").map((r) => r.body)).toEqual([
      ...own.slice(1).map((r) => r.body),
      "cur",
    ]);
    expect(out.history[0]!.note).toBe("note:b");

    const full = Array.from({ length: 400 }, (_, i) => rev(`note:n${i}`, "2026-01-01T00:00:00", "x"));
    const trimmed = capture(full, "2026-03-01T10:00:00", write("note:a", "cur", "next"));
    expect(trimmed.history).toHaveLength(400);
    expect(trimmed.history[0]!.note).toBe("note:n1");
  });

  it("trims the oldest revisions until the texts fit 4 MiB of UTF-8", () => {
    const big = "€".repeat(400_000); // 1.2 MB each in UTF-8
    const history = [1, 2, 3].map((i) => rev(`note:n${i}`, "2026-01-01T00:00:00", big));
    const out = capture(history, "2026-03-01T10:00:00", write("note:a", big, "short"));
    expect(out.history.map((r) => r.note)).toEqual(["note:n2", "note:n3", "note:a"]);
  });

  it("keeps no revision for a note whose id cannot name one, instead of refusing the edit", () => {
    expect(capture([], "2026-03-01T10:00:00", write("item:legacy.7", "v1", "v2"))).toEqual({
      history: [],
      captured: false,
    });
  });

  it("uses Note for an untitled note and caps the title at 1,000 characters", () => {
    const untitled = captureRevisions(
      [],
      [write("note:a", "v1", "v2")],
      () => null,
      "tx",
      "2026-03-01T10:00:00",
    );
    expect(untitled.history[0]!.title).toBe("Note");
    const long = captureRevisions(
      [],
      [write("note:a", "v1", "v2")],
      () => "t".repeat(2000),
      "tx",
      "2026-03-01T10:00:00",
    );
    expect(long.history[0]!.title).toHaveLength(1000);
  });
});

describe("notebookAtCommit", () => {
  const call = (op: string, args: Record<string, unknown> = {}) => ({
    opId: "tx1",
    op,
    args,
    at: "2026-03-01T10:00:00",
  });
  const bodyChange = (before: string | null, after: string | null): Change => ({
    kind: "body",
    id: "note:a",
    before,
    after,
  });

  it("leaves the notebook alone for an ordinary operation that captured nothing", () => {
    expect(
      notebookAtCommit({
        stored: undefined,
        call: call("item.rename"),
        before: state,
        after: state,
        changes: [],
      }),
    ).toBeUndefined();
    expect(
      notebookAtCommit({
        stored: undefined,
        call: call("body.set"),
        before: state,
        after: state,
        changes: [bodyChange(null, "x")],
      }),
    ).toBeUndefined();
  });

  it("stores a revision of a rewritten memo with the note's title before the change", () => {
    const renamed = makeState([rec("note:a", { title: "Flat rent" })], [["note:a", "new"]], 2);
    const nb = notebookAtCommit({
      stored: undefined,
      call: call("money.transaction.update"),
      before: state,
      after: renamed,
      changes: [bodyChange("memo", "new")],
    });
    expect(nb?.history).toEqual([
      { id: "tx1:0", note: "note:a", title: "Rent", body: "memo", at: "2026-03-01T10:00:00" },
    ]);
  });

  it("stores a notebook operation's change even when no record changed", () => {
    const nb = notebookAtCommit({
      stored: undefined,
      call: call("vanta.template.put", { template: { id: "t", name: "Bank", body: "{}" } }),
      before: state,
      after: state,
      changes: [],
    });
    expect(nb?.templates).toHaveLength(1);
  });
});
