// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { downloadText } from "../vault/backup";
import { DOWNLOAD_EVENT, downloadBlob, saveFile, type DownloadEnv } from "./download";

function fakeEnv() {
  const blobs: Blob[] = [];
  const timers: { fn: () => void; ms: number }[] = [];
  const clicked: { href: string; download: string; inDocument: boolean }[] = [];
  const revoked: string[] = [];
  const env: DownloadEnv = {
    document,
    URL: {
      createObjectURL: (blob: Blob) => {
        blobs.push(blob);
        return `blob:test/${blobs.length}`;
      },
      revokeObjectURL: (url: string) => revoked.push(url),
    },
    setTimeout: (fn, ms) => timers.push({ fn, ms }),
  };
  const click = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    clicked.push({ href: this.href, download: this.download, inDocument: document.body.contains(this) });
  });
  return { env, blobs, timers, clicked, revoked, click };
}

describe("downloadBlob", () => {
  it.each([
    ["statement.csv", "a,b\n1,2", "text/csv;charset=utf-8"],
    ["receipt.pdf", new Uint8Array([37, 80, 68, 70]), "application/pdf"],
  ])("saves %s as a Blob of its type and revokes the address one second later", async (name, data, type) => {
    const f = fakeEnv();
    downloadBlob(name, data, type, f.env);
    expect(f.blobs[0]!.type).toBe(type);
    const expected = typeof data === "string" ? new TextEncoder().encode(data) : data;
    expect([...new Uint8Array(await f.blobs[0]!.arrayBuffer())]).toEqual([...expected]);
    expect(f.clicked).toEqual([{ href: "blob:test/1", download: name, inDocument: true }]);
    expect(document.querySelector("a")).toBeNull();
    expect(f.revoked).toEqual([]);
    expect(f.timers.map((t) => t.ms)).toEqual([1_000]);
    f.timers[0]!.fn();
    expect(f.revoked).toEqual(["blob:test/1"]);
    f.click.mockRestore();
  });

  it("still removes the link and schedules the revoke when the click throws", () => {
    const f = fakeEnv();
    f.click.mockImplementation(() => {
      throw new Error("blocked");
    });
    expect(() => downloadBlob("x.txt", "x", "text/plain", f.env)).toThrow("blocked");
    expect(document.querySelector("a")).toBeNull();
    f.timers[0]!.fn();
    expect(f.revoked).toEqual(["blob:test/1"]);
    f.click.mockRestore();
  });

  it("keeps the backup download a JSON file", () => {
    const f = fakeEnv();
    downloadText("orlo-money-2026-12-15.vanta", '{"version":1}', f.env);
    expect(f.blobs[0]!.type).toBe("application/json");
    expect(f.clicked[0]!.download).toBe("orlo-money-2026-12-15.vanta");
    f.click.mockRestore();
  });
});

describe("saveFile", () => {
  const tell = (events: EventTarget, detail: unknown) =>
    events.dispatchEvent(new CustomEvent(DOWNLOAD_EVENT, { detail }));

  it.each([
    [
      "saved",
      { outcome: "saved", place: "~/Downloads/x.csv" },
      { kind: "saved", place: "~/Downloads/x.csv" },
    ],
    ["cancelled", { outcome: "cancelled", place: "" }, { kind: "cancelled" }],
    ["failed", { outcome: "failed", place: "" }, { kind: "failed" }],
  ])(
    "with the host, resolves with what the host reports (%s) and revokes the address then",
    async (_n, detail, expected) => {
      const f = fakeEnv();
      const events = new EventTarget();
      const saving = saveFile("x.csv", "a,b", "text/csv", { ...f.env, host: true, events });
      expect(f.clicked).toEqual([{ href: "blob:test/1", download: "x.csv", inDocument: true }]);
      // Reports for other downloads, and malformed ones, are not this one's.
      tell(events, { url: "blob:test/2", outcome: "saved", place: "~/y.csv" });
      tell(events, { url: "blob:test/1", outcome: "saved", place: "" });
      tell(events, null);
      expect(f.revoked).toEqual([]);
      tell(events, { url: "blob:test/1", ...detail });
      await expect(saving).resolves.toEqual(expected);
      expect(f.revoked).toEqual(["blob:test/1"]);
      expect(f.timers).toEqual([]);
      f.click.mockRestore();
    },
  );

  it("in a plain tab, leaves the file to the browser", async () => {
    const f = fakeEnv();
    const saving = saveFile("x.csv", "a,b", "text/csv", { ...f.env, host: false, events: new EventTarget() });
    await expect(saving).resolves.toEqual({ kind: "started" });
    expect(f.timers.map((t) => t.ms)).toEqual([1_000]);
    f.click.mockRestore();
  });
});
