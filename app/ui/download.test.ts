// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { downloadText } from "../vault/backup";
import { downloadBlob, type DownloadEnv } from "./download";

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
