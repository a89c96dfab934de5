import { describe, expect, it } from "vitest";
import {
  attachmentBlob,
  attachmentName,
  attachmentMime,
  attachmentSizeText,
  buildAttachment,
} from "./attachment-file";
import { decodeBase64 } from "./base64";
import { checkAttachment } from "./notebook-check";
import type { Attachment } from "./notebook";
import { UploadQueue, type QueuedFile } from "./upload-queue";

const MIB = 1024 * 1024;

describe("attachment from a chosen file", () => {
  it.each([
    ["a/b\\c.pdf", "a_b_c.pdf"],
    ["tab\there.txt", "tab_here.txt"],
    ["", "Attachment"],
    ["   ", "Attachment"],
    ["n".repeat(300), "n".repeat(240)],
    ["n".repeat(239) + "😀", "n".repeat(239)],
    // Shown as "aexe.pdf" if the override were kept.
    ["a\u202Efdp.exe", "a_fdp.exe"],
    ["del\u007f c1\u0085\u009f.txt", "del_ c1__.txt"],
    ["\u2067isolate\u2069 \u200fmark.txt", "_isolate_ _mark.txt"],
    ["naïve café – 2026.pdf", "naïve café – 2026.pdf"],
  ])("names %j as %j", (name, stored) => {
    expect(attachmentName(name)).toBe(stored);
  });

  it.each([
    ["text/plain", "text/plain"],
    ["", "application/octet-stream"],
    ["image/svg+xml", "image/svg+xml"],
    ["weird", "application/octet-stream"],
    [`application/${"x".repeat(120)}`, "application/octet-stream"],
  ])("keeps the type %j as %j", (type, mime) => {
    expect(attachmentMime(type)).toBe(mime);
  });

  it("builds an entry that passes the attachment check and decodes to the same bytes", () => {
    const bytes = new Uint8Array([0, 255, 10, 13, 42]);
    const entry = buildAttachment({
      id: "u-1",
      note: "note:1",
      name: "r.pdf",
      type: "application/pdf",
      bytes,
      added: "2026-03-01T10:00:00",
    });
    expect(() => checkAttachment(entry)).not.toThrow();
    expect(decodeBase64(entry.data)).toEqual(bytes);
    expect(entry.size).toBe(5);
  });

  it("offers the stored bytes as an untyped download", async () => {
    const entry = buildAttachment({
      id: "u-1",
      note: "note:1",
      name: "page.html",
      type: "text/html",
      bytes: new Uint8Array([60, 98, 62]),
      added: "x",
    });
    const blob = attachmentBlob(entry);
    expect(blob.type).toBe("application/octet-stream");
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(new Uint8Array([60, 98, 62]));
  });

  it.each([
    [1, "1 KB · text/plain"],
    [1024, "1 KB · text/plain"],
    [1025, "2 KB · text/plain"],
  ])("describes %i bytes as %j", (size, text) => {
    expect(attachmentSizeText({ size, mime: "text/plain" })).toBe(text);
  });
});

interface FakeFile extends QueuedFile {
  unreadable?: boolean;
}

function harness(refuse?: string) {
  const stored: Attachment[] = [];
  let n = 0;
  const queue = new UploadQueue<FakeFile>({
    note: "note:1",
    read: async (file) => {
      if (file.unreadable) throw new Error("gone");
      return new Uint8Array(file.size);
    },
    store: async (attachment) => {
      if (refuse !== undefined) throw new Error(refuse);
      stored.push(attachment);
    },
    newId: () => `id-${++n}`,
    now: () => "2026-03-01T10:00:00",
  });
  return { queue, stored };
}

describe("UploadQueue", () => {
  it("stores the first file, stops at a 9 MiB file and keeps two waiting; discarding empties it", async () => {
    const { queue, stored } = harness();
    queue.add([
      { name: "a.pdf", type: "application/pdf", size: 10 },
      { name: "big.pdf", type: "", size: 9 * MIB },
      { name: "c.pdf", type: "", size: 1 },
    ]);
    expect(await queue.upload()).toEqual({
      ok: false,
      stored: 1,
      message: "Choose a non-empty file up to 8 MiB",
    });
    expect(stored.map((a) => [a.id, a.name, a.size])).toEqual([["id-1", "a.pdf", 10]]);
    expect(queue.waiting.map((f) => f.name)).toEqual(["big.pdf", "c.pdf"]);
    queue.discard();
    expect(queue.waiting).toEqual([]);
  });

  it.each([
    ["an empty file", { name: "e", type: "", size: 0 }, undefined, "Choose a non-empty file up to 8 MiB"],
    [
      "an unreadable file",
      { name: "u", type: "", size: 3, unreadable: true },
      undefined,
      "Cannot read this file",
    ],
    [
      "a refused store",
      { name: "r", type: "", size: 3 },
      "Attachments exceed the 32 MiB vault allowance. Remove an attachment first.",
      "Attachments exceed the 32 MiB vault allowance. Remove an attachment first.",
    ],
    ["a refusal without text", { name: "r", type: "", size: 3 }, "", "Could not save"],
  ])("stops at %s and keeps it queued", async (_label, file, refuse, message) => {
    const { queue } = harness(refuse);
    queue.add([file]);
    expect(await queue.upload()).toEqual({ ok: false, stored: 0, message });
    expect(queue.waiting).toHaveLength(1);
  });

  it("lets a second upload wait for the running one", async () => {
    const { queue, stored } = harness();
    queue.add([
      { name: "a", type: "", size: 1 },
      { name: "b", type: "", size: 2 },
    ]);
    const first = queue.upload();
    expect(queue.uploading).toBe(true);
    const second = queue.upload();
    expect(second).toBe(first);
    expect(await second).toEqual({ ok: true, stored: 2 });
    expect(queue.uploading).toBe(false);
    expect(stored).toHaveLength(2);
  });
});
