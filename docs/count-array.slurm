#!/bin/sh
# Counts the tilings of a saved page as a Slurm job array, with nothing but
# tilewright-solve on the nodes: task K of N counts part K/N of the search
# into part-K.txt. Submit it, then add the parts up when every task is done:
#
#     sbatch docs/count-array.slurm puzzle.htm
#     tilewright-solve --sum part-*.txt
#
# --sum refuses the total while a part is missing, twice there or of
# another page. Each task keeps a checkpoint of its own, so a task that
# failed is run again alone and goes on where it was:
#
#     sbatch --array=17 docs/count-array.slurm puzzle.htm
#
#SBATCH --job-name=tilewright-parts
#SBATCH --array=0-99
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=8
#SBATCH --time=12:00:00
#SBATCH --output=%x-%A-%a.log
set -eu

page=${1:?"usage: sbatch count-array.slurm PAGE.htm"}
parts=$((SLURM_ARRAY_TASK_MAX + 1))
k=$SLURM_ARRAY_TASK_ID

tilewright-solve --count --threads "$SLURM_CPUS_PER_TASK" --part "$k/$parts" \
    --checkpoint "part-$k.checkpoint" "$page" >"part-$k.txt"
