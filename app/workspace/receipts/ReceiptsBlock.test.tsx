// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createRef } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { attachmentsOf } from "../../notes/notebook";
import { decodeBase64 } from "../../notes/base64";
import { testRuntime, type TestRuntime, runOp } from "../testing/test-runtime";
import { ReceiptsBlock, type ReceiptsBlockHandle } from "./ReceiptsBlock";

const ID = "note:receipts";
const MIB = 1024 * 1024;

// A whole form in jsdom is slow on a busy machine; the default 5 s is too tight.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function openBlock() {
  const t = await testRuntime();
  await runOp(t.runtime, "product.record.create", {
    id: ID,
    title: "Lunch",
    body: "",
    details: {
      entryType: "Expense",
      date: "2026-10-01",
      amount: "8.00",
      currency: "EUR",
      category: "Dining out",
      account: "",
      payee: "",
      tags: "",
    },
  });
  const handle = createRef<ReceiptsBlockHandle>();
  let n = 0;
  render(t.wrap(<ReceiptsBlock ref={handle} noteId={ID} title="Lunch" newId={() => `a${++n}`} />));
  act(() => handle.current!.revealAttachments());
  return { t, user: userEvent.setup({ delay: null }) };
}

const stored = (t: TestRuntime) => attachmentsOf(t.runtime.notebook(), ID);
/** Picks files in the file field; the caller waits for what the block then shows. */
const choose = (files: File[]): void =>
  act(() => {
    fireEvent.change(screen.getByLabelText("Attach files"), { target: { files } });
  });

describe("receipts and files", () => {
  it("is hidden until revealed, then focuses the file field", async () => {
    const t = await testRuntime();
    const handle = createRef<ReceiptsBlockHandle>();
    await runOp(t.runtime, "product.record.create", {
      id: ID,
      title: "x",
      body: "",
      details: {
        entryType: "Expense",
        date: "2026-10-01",
        amount: "1",
        currency: "EUR",
        category: "Home",
        account: "",
        payee: "",
        tags: "",
      },
    });
    render(t.wrap(<ReceiptsBlock ref={handle} noteId={ID} title="x" />));
    expect(screen.queryByRole("region", { name: "Receipts and files" })).toBeNull();
    act(() => handle.current!.revealAttachments());
    expect(screen.getByRole("region", { name: "Receipts and files" })).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByLabelText("Attach files"));
  });

  it("stores files with cleaned names and types, stops at a file over 8 MiB and keeps the rest waiting", async () => {
    const { t, user } = await openBlock();
    const big = new File([new Uint8Array(9 * MIB)], "scan.pdf", { type: "application/pdf" });
    choose([
      new File(["hello"], "a/b\\c.txt", { type: "text/plain" }),
      big,
      new File(["x"], "later.bin", { type: "" }),
    ]);
    await vi.waitFor(() =>
      expect(screen.getByRole("alert").textContent).toBe("Choose a non-empty file up to 8 MiB"),
    );
    expect(stored(t).map((a) => [a.name, a.mime, a.size])).toEqual([["a_b_c.txt", "text/plain", 5]]);
    expect(screen.getByText(/2 files waiting ·/)).toBeTruthy();
    expect(t.runtime.unsavedWork.list().map((e) => [e.title, e.dirty])).toEqual([
      ["Attachments for Lunch", true],
    ]);
    await expect(t.runtime.unsavedWork.saveAll()).rejects.toThrow("Choose a non-empty file up to 8 MiB");
    await user.click(screen.getByRole("button", { name: "Discard pending files" }));
    expect(screen.queryByText(/files waiting/)).toBeNull();
    const list = within(screen.getByRole("list", { name: "Attached files" }));
    expect(list.getByText("1 KB · text/plain")).toBeTruthy();
  });

  it("counts the waiting files down file by file and reports the stored ones when a later one fails", async () => {
    const { t } = await openBlock();
    const late = new File(["late"], "late.txt", { type: "text/plain" });
    let release = () => undefined as void;
    late.arrayBuffer = () =>
      new Promise((resolve) => {
        release = () => resolve(new TextEncoder().encode("late").buffer);
      });
    const big = new File([new Uint8Array(9 * MIB)], "scan.pdf", { type: "application/pdf" });
    choose([new File(["first"], "first.txt", { type: "text/plain" }), late, big]);
    // The first is stored while the second is still being read.
    await vi.waitFor(() => expect(screen.getByText(/^2 files waiting ·/)).toBeTruthy());
    expect(screen.getByRole("status").textContent).toBe("Attachment saved encrypted");
    act(() => release());
    await vi.waitFor(() =>
      expect(screen.queryByRole("alert")?.textContent).toBe("Choose a non-empty file up to 8 MiB"),
    );
    expect(stored(t).map((a) => a.name)).toEqual(["first.txt", "late.txt"]);
    expect(screen.getByText(/^1 file waiting ·/)).toBeTruthy();
    expect(screen.getByRole("alert").textContent).toBe("Choose a non-empty file up to 8 MiB");
    expect(screen.getByRole("status").textContent).toBe("Attachment saved encrypted");
  });

  it("refuses an empty file and stores a file without a type as octet-stream", async () => {
    const { t, user } = await openBlock();
    choose([new File([], "empty.txt")]);
    await vi.waitFor(() =>
      expect(screen.getByRole("alert").textContent).toBe("Choose a non-empty file up to 8 MiB"),
    );
    await user.click(screen.getByRole("button", { name: "Discard pending files" }));
    choose([new File([new Uint8Array([1, 2, 3])], "\u0001\u0002", { type: "" })]);
    await vi.waitFor(() =>
      expect(stored(t).map((a) => [a.name, a.mime])).toEqual([["__", "application/octet-stream"]]),
    );
    expect(screen.getByRole("status").textContent).toBe("Attachment saved encrypted");
  });

  it("downloads the stored bytes and revokes the address a second later; removes after a confirm", async () => {
    const { t, user } = await openBlock();
    choose([new File([new Uint8Array([0, 255, 7])], "r.png", { type: "image/png" })]);
    await vi.waitFor(() => expect(stored(t)).toHaveLength(1));
    let blob: Blob | null = null;
    const create = vi.fn((b: Blob) => {
      blob = b;
      return "blob:test";
    });
    const revoke = vi.fn();
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: revoke });
    vi.useFakeTimers({ toFake: ["setTimeout"] });
    fireEvent.click(screen.getByRole("button", { name: "Download r.png" }));
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1000);
    expect(revoke).toHaveBeenCalledWith("blob:test");
    vi.useRealTimers();
    expect(blob!.type).toBe("application/octet-stream");
    expect([...new Uint8Array(await blob!.arrayBuffer())]).toEqual([...decodeBase64(stored(t)[0]!.data)]);

    await user.click(screen.getByRole("button", { name: "Remove r.png" }));
    const dialog = screen.getByRole("dialog", { name: "Remove attached file?" });
    expect(within(dialog).getByText("Remove r.png from this record?")).toBeTruthy();
    await user.click(within(dialog).getByRole("button", { name: "Remove file" }));
    await act(() => t.runtime.backend.idle());
    expect(stored(t)).toEqual([]);
  });
});
