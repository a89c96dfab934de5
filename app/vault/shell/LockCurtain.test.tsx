// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, expect, it, vi } from "vitest";
import { LockCurtain } from "./LockCurtain";

afterEach(cleanup);

it("says it is saving, and after a failure offers the way back to the draft", async () => {
  const onReturn = vi.fn();
  const { rerender } = render(<LockCurtain message="" onReturn={onReturn} />);
  expect(screen.getByRole("status").textContent).toBe("Saving and locking…");
  expect(screen.queryByRole("button")).toBeNull();
  rerender(
    <LockCurtain
      message="A note window did not respond. Return to your draft and try again."
      onReturn={onReturn}
    />,
  );
  expect(screen.getByRole("status").textContent).toBe(
    "A note window did not respond. Return to your draft and try again.",
  );
  await userEvent.setup().click(screen.getByRole("button", { name: "Return to your draft" }));
  expect(onReturn).toHaveBeenCalledOnce();
});
