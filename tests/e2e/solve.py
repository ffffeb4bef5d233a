"""Keys that solve a fifteen-puzzle board, for tests that play a game to its win from the keyboard.

Usage: solve.py V1 ... V16   the values of the cells in row order, 0 for the empty cell
Prints the arrow keys, one a line (Left slides the tile right of the empty cell leftwards, and so
on); exits with status 2 when the board cannot be solved. The path is short enough to type, not the
shortest: a weighted A* search on the tiles' distances from home.
"""
import heapq
import sys

SIDE = 4
# The empty cell's step for each key: Left brings the tile on its right, so it moves right.
STEPS = {"Left": 1, "Right": -1, "Up": SIDE, "Down": -SIDE}
GOAL = tuple(list(range(1, SIDE * SIDE)) + [0])
WEIGHT = 3


def solvable(board):
    tiles = [v for v in board if v]
    inversions = sum(1 for i in range(len(tiles)) for j in range(i + 1, len(tiles))
                     if tiles[i] > tiles[j])
    row_from_bottom = SIDE - board.index(0) // SIDE
    return (inversions + row_from_bottom) % 2 == 1


def distance(board):
    total = 0
    for cell, value in enumerate(board):
        if value:
            home = value - 1
            total += abs(cell // SIDE - home // SIDE) + abs(cell % SIDE - home % SIDE)
    return total


def moves(board):
    empty = board.index(0)
    row, col = divmod(empty, SIDE)
    for key, step in STEPS.items():
        if (step == 1 and col == SIDE - 1) or (step == -1 and col == 0):
            continue
        if (step == SIDE and row == SIDE - 1) or (step == -SIDE and row == 0):
            continue
        cells = list(board)
        cells[empty], cells[empty + step] = cells[empty + step], 0
        yield key, tuple(cells)


def solve(board):
    came = {board: None}
    cost = {board: 0}
    queue = [(WEIGHT * distance(board), 0, board)]
    while queue:
        _, steps, here = heapq.heappop(queue)
        if here == GOAL:
            keys = []
            while came[here]:
                key, here = came[here]
                keys.append(key)
            return keys[::-1]
        if steps > cost[here]:
            continue
        for key, there in moves(here):
            if there not in cost or steps + 1 < cost[there]:
                cost[there] = steps + 1
                came[there] = (key, here)
                heapq.heappush(queue, (steps + 1 + WEIGHT * distance(there), steps + 1, there))
    return None


def main():
    board = tuple(int(v) for v in sys.argv[1:])
    if sorted(board) != list(range(SIDE * SIDE)):
        sys.exit(f"not a board: {board}")
    if not solvable(board):
        sys.exit(2)
    print("\n".join(solve(board)))


if __name__ == "__main__":
    main()
